#include "applier/win32/message_box.h"

#include "applier/win32/run_log.h"
#include "common/win32/string_table.h"

namespace applier {

int ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  WriteLogLine(caption, text);
  if (!Silent()) return MessageBoxW(owner, text, caption, type);
  const UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : buttons == MB_OK ? IDOK : IDCANCEL;
}

int ShowTextBox(HWND owner, UINT text, UINT caption, UINT type) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  return ShowBox(owner, LoadUiText(module, text).CStr(), LoadUiText(module, caption).CStr(), type);
}

}  // namespace applier
