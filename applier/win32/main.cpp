// Tarvelmond.exe, and 元に戻す.exe, the same program copied into a backup
// folder: takes no arguments and always ends with code 0. It starts here,
// without the C run-time library's start-up: the program has no arguments
// to parse and no global objects to construct, and that start-up would add
// some 10 KB to a program that travels in every package.
#include <windows.h>

#include "applier/win32/restore_dialog.h"
#include "applier/win32/state_loop.h"

namespace {

// Before anything can load a DLL: every DLL loaded from here on, and every
// DLL those load, comes from System32, never from the program's folder (the
// package's extraction folder, a backup folder) where another process may
// have planted one. Windows 7 without its update KB2533623 lacks
// SetDefaultDllDirectories, so it is looked up: a static import of it would
// keep the program from starting there; without it at least the current
// folder leaves the search.
void NarrowDllSearch() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const auto setDirectories = reinterpret_cast<SetDirectories>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (!setDirectories || !setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

}  // namespace

extern "C" void WINAPI TarvelmondStart() {
  NarrowDllSearch();
  // A restore list in the program's own folder makes it the undo.
  if (!applier::RunUndoIfListed()) applier::RunApplier();
  ExitProcess(0);
}
