#include "authoring/win32/help_page.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"

namespace {
void ShowHelpMissing(HWND owner) { ShowMessage(owner, IDS_HELP_MISSING, IDS_HELP_CAPTION, MB_OK | MB_ICONWARNING); }
}  // namespace

// In UTF-16 throughout: the program's folder may have any name, and a
// backslash unit there is always a separator.
void OpenHelpPage(HWND owner) {
  wchar_t program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  const wchar_t* separator = length == 0 || length >= MAX_PATH ? nullptr : std::wcsrchr(program, L'\\');
  if (!separator) {
    ShowHelpMissing(owner);
    return;
  }
  const std::wstring folder(program, static_cast<std::size_t>(separator - program));
  const std::wstring page = folder + L'\\' + WideOf(kHelpPageName);
  const DWORD attributes = GetFileAttributesW(page.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ShowHelpMissing(owner);
    return;
  }
  const HINSTANCE opened = ShellExecuteW(owner, L"open", page.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(opened) <= 32)
    ShowMessage(owner, IDS_HELP_CANNOT_OPEN, IDS_HELP_CAPTION, MB_OK | MB_ICONWARNING);
}
