#include "authoring/win32/help_page.h"

#include <shellapi.h>

#include <string>

#include "common/path_text.h"

namespace {
void ShowHelpMissing(HWND owner) {
  MessageBoxA(owner, "ﾍﾙﾌﾟﾌｧｲﾙ SetTarvelmond.html が見つかりません。", "ﾍﾙﾌﾟ", MB_OK | MB_ICONWARNING);
}
}  // namespace

void OpenHelpPage(HWND owner) {
  char program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    ShowHelpMissing(owner);
    return;
  }
  const std::string folder(FolderOfPath(program));
  const std::string page = JoinPath(folder, kHelpPageName);
  const DWORD attributes = GetFileAttributesA(page.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ShowHelpMissing(owner);
    return;
  }
  const HINSTANCE opened = ShellExecuteA(owner, "open", page.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(opened) <= 32)
    MessageBoxA(owner, "ﾍﾙﾌﾟﾌｧｲﾙ SetTarvelmond.html を開けません。", "ﾍﾙﾌﾟ", MB_OK | MB_ICONWARNING);
}
