#include "applier/win32/message_box.h"

#include <string_view>

#include "applier/win32/run_log.h"
#include "common/win32/wide_text.h"

namespace applier {

int ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  WriteLogLine(caption, text);
  if (!Silent()) return MessageBoxW(owner, text, caption, type);
  const UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : buttons == MB_OK ? IDOK : IDCANCEL;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const WideText<256> wideText{std::string_view(text)};
  const WideText<64> wideCaption{std::string_view(caption)};
  return ShowBox(owner, wideText.CStr(), wideCaption.CStr(), type);
}

}  // namespace applier
