/*
 * Converts texts where they cross between code page 932 buffers and UTF-16 windows. WideOf serves
 * the outgoing side, for messages and controls alike. ReadControlText serves the incoming side,
 * and ReadTypedText adds a message when its conversion fails.
 */
#include "authoring/win32/wide_ui.h"

#include <cwchar>

#include "common/win32/wide_text.h"

std::wstring WideOf(std::string_view cp932) {
  // One unit per byte is enough, plus the closing zero: "表A" is three bytes but two units.
  std::wstring wide(cp932.size() + 1, L'\0');
  if (!Cp932ToWide(cp932, wide.data(), wide.size()) &&
      !Cp932ToWide(Cp932Prefix(cp932, cp932.size() - 1), wide.data(), wide.size()))
    return {};
  wide.resize(std::wcslen(wide.c_str()));
  return wide;
}

int ShowMessage(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  return MessageBoxW(owner, WideOf(text).c_str(), WideOf(caption).c_str(), flags);
}

void SetControlText(HWND dialog, int control, std::string_view text) {
  SetDlgItemTextW(dialog, control, WideOf(text).c_str());
}

bool ReadControlText(HWND dialog, int control, Text256& text) {
  // Room for more than a text can keep, so a longer one is cut here, between
  // characters, and not by the control.
  constexpr int kUnits = 1024;
  wchar_t wide[kUnits] = {};
  GetDlgItemTextW(dialog, control, wide, kUnits);
  // A unit becomes at most two bytes, so 1023 units need 2046 and the zero still fits.
  char bytes[2 * kUnits] = {};
  const bool converted = WideToCp932(wide, bytes, sizeof bytes);
  // 128 double-byte characters make 256 bytes, one too many, so 127 of them (254 bytes) are kept.
  text.Store(Cp932Prefix(bytes, Text256::kCapacity));
  return converted;
}

bool ReadTypedText(HWND dialog, int control, std::string_view caption, Text256& text) {
  if (ReadControlText(dialog, control, text)) return true;
  ShowMessage(dialog, "入力された文字にシフトJIS（コードページ932）にない文字があるため、扱えません。", caption,
              MB_OK | MB_ICONWARNING);
  return false;
}

void ShowNamesOutsideCp932(HWND owner, std::string_view caption, std::wstring_view names) {
  std::wstring text = WideOf("次の名前にはシフトJIS（コードページ932）にない文字があるため、扱えません。\r\n\r\n");
  text += names;
  MessageBoxW(owner, text.c_str(), WideOf(caption).c_str(), MB_OK | MB_ICONWARNING);
}
