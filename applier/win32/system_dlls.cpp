#include "applier/win32/system_dlls.h"

namespace applier {

namespace {

bool g_narrowed;

}  // namespace

// The DLL loaded by its full path; its own imports come from System32 too
// (the default directories once narrowed, else the search starting in the
// DLL's folder).
FARPROC SystemFunction(const char* dll, const char* name) {
  wchar_t path[MAX_PATH + 16];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  path[length] = L'\\';
  for (int i = 0;; ++i)
    if (!(path[length + 1 + i] = static_cast<wchar_t>(dll[i]))) break;
  HMODULE module = LoadLibraryExW(path, nullptr, g_narrowed ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH);
  return module ? GetProcAddress(module, name) : nullptr;
}

void NarrowDllSearch() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const auto setDirectories = reinterpret_cast<SetDirectories>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  g_narrowed = setDirectories && setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!g_narrowed) SetDllDirectoryW(L"");
}

BOOL ShowOpenFileDialog(OPENFILENAMEW* open) {
  using Dialog = BOOL(WINAPI*)(OPENFILENAMEW*);
  const auto dialog = reinterpret_cast<Dialog>(reinterpret_cast<void*>(SystemFunction("comdlg32.dll", "GetOpenFileNameW")));
  return dialog && dialog(open);
}

HRESULT FolderPath(int folder, wchar_t* path) {
  using Path = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  const auto get = reinterpret_cast<Path>(reinterpret_cast<void*>(SystemFunction("shell32.dll", "SHGetFolderPathW")));
  return get ? get(nullptr, folder, nullptr, 0, path) : E_FAIL;
}

}  // namespace applier
