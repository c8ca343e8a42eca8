#include "authoring/win32/wide_ui.h"

#include <cwchar>

#include "authoring/win32/resources/resource_ids.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"

std::wstring WideOf(std::string_view cp932) {
  if (cp932.empty()) return {};
  const std::wstring wide = WideString(cp932);
  return wide.empty() ? WideString(Cp932Prefix(cp932, cp932.size() - 1)) : wide;
}

std::wstring UiString(UINT id) { return std::wstring(UiTextView(GetModuleHandleW(nullptr), id)); }

std::wstring UiString(UINT id, std::wstring_view inserted) {
  std::wstring text = UiString(id);
  if (const std::size_t mark = text.find(L"%1"); mark != std::wstring::npos) text.replace(mark, 2, inserted);
  return text;
}

std::wstring UiFilter(UINT id) {
  std::wstring filter = UiString(id);
  for (wchar_t& unit : filter)
    if (unit == L'|') unit = L'\0';
  filter += L'\0';  // the second zero of the end
  return filter;
}

int ShowMessage(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  return MessageBoxW(owner, WideOf(text).c_str(), WideOf(caption).c_str(), flags);
}

int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags) {
  return MessageBoxW(owner, std::wstring(text).c_str(), std::wstring(caption).c_str(), flags);
}

int ShowMessage(HWND owner, UINT textId, UINT captionId, UINT flags) {
  return ShowMessage(owner, UiString(textId), UiString(captionId), flags);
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

bool ReadTypedText(HWND dialog, int control, UINT captionId, Text256& text) {
  if (ReadControlText(dialog, control, text)) return true;
  ShowMessage(dialog, IDS_TYPED_OUTSIDE_CP932, captionId, MB_OK | MB_ICONWARNING);
  return false;
}

void ShowNamesOutsideCp932(HWND owner, UINT captionId, std::wstring_view names) {
  ShowMessage(owner, UiString(IDS_NAMES_OUTSIDE_CP932) + std::wstring(names), UiString(captionId),
              MB_OK | MB_ICONWARNING);
}
