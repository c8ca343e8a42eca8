// Tarvelmond.exe, and 元に戻す.exe, the same program copied into a backup
// folder: takes no arguments and always ends with code 0. It starts here,
// without the C run-time library's start-up: the program has no arguments
// to parse and no global objects to construct, and that start-up would add
// some 10 KB to a program that travels in every package.
#include <windows.h>

#include "applier/win32/restore_dialog.h"
#include "applier/win32/system_dlls.h"
#include "applier/win32/state_loop.h"


extern "C" void WINAPI TarvelmondStart() {
  // Before anything can load a DLL: from here on, only from System32.
  applier::NarrowDllSearch();
  // A restore list in the program's own folder makes it the undo.
  if (!applier::RunUndoIfListed()) applier::RunApplier();
  ExitProcess(0);
}
