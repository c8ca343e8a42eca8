/*
 * Converts text and caption to wide strings for MessageBoxW and returns its result, the button the
 * user chose.
 */
#include "applier/win32/message_box.h"

#include <string_view>

#include "common/win32/wide_text.h"

namespace applier {

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const WideText<256> wideText{std::string_view(text)};
  const WideText<64> wideCaption{std::string_view(caption)};
  return MessageBoxW(owner, wideText.CStr(), wideCaption.CStr(), type);
}

}  // namespace applier
