#include "archiver/sfx/sfx_system.h"

SystemCalls sys;  // zero-filled: no data section for it

namespace {

// "*" starts a DLL's name; the names of its functions follow; "" ends.
#define SFX_DLL_NAME(dll) "*" #dll ".dll\0"
#define SFX_CALL_NAME(function) #function "\0"
const char kNames[] = SFX_SYSTEM_CALLS(SFX_DLL_NAME, SFX_CALL_NAME);
#undef SFX_DLL_NAME
#undef SFX_CALL_NAME

}  // namespace

bool LoadSystemCalls() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  // Windows 7 without its update KB2533623 lacks SetDefaultDllDirectories:
  // a static import of it would keep the package from starting at all.
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const auto setDirectories =
      reinterpret_cast<SetDirectories>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  const bool narrowed = setDirectories && setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Without it: the current folder leaves the search, and each DLL is
  // loaded by its full path, its own imports searched from its folder.
  if (!narrowed) SetDllDirectoryW(L"");
  wchar_t path[MAX_PATH + 16];
  const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
  if (folder == 0 || folder >= MAX_PATH) return false;
  path[folder] = L'\\';

  auto* table = reinterpret_cast<FARPROC*>(&sys);
  HMODULE module = nullptr;
  for (const char* name = kNames; *name;) {
    if (*name == '*') {
      int i = 0;
      while (name[i + 1]) path[folder + 1 + i] = static_cast<wchar_t>(name[i + 1]), ++i;
      path[folder + 1 + i] = 0;
      module = narrowed ? LoadLibraryExW(path + folder + 1, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)
                        : LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (!module) return false;
    } else if (!(*table++ = GetProcAddress(module, name))) {
      return false;
    }
    while (*name++) {
    }
  }
  return true;
}
