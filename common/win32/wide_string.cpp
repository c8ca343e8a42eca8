// The string forms of the conversions of wide_text.h.
#include <cstring>
#include <cwchar>

#include "common/win32/wide_text.h"

std::wstring WideString(std::string_view cp932) {
  // A code page 932 text of n bytes never needs more than n UTF-16 units.
  std::wstring wide(cp932.size() + 1, L'\0');
  if (!Cp932ToWide(cp932, wide.data(), wide.size())) return std::wstring();
  wide.resize(std::wcslen(wide.c_str()));
  return wide;
}

std::string Cp932String(std::wstring_view wide) {
  std::string bytes(wide.size() * 2 + 1, '\0');
  if (!WideToCp932(wide, bytes.data(), bytes.size())) return std::string();
  bytes.resize(std::strlen(bytes.c_str()));
  return bytes;
}

std::string Cp932StringShown(std::wstring_view wide) {
  std::string text = Cp932String(wide);
  if (!text.empty() || wide.empty()) return text;
  for (const wchar_t unit : wide) {
    char one[3] = {};
    text += WideToCp932(std::wstring_view(&unit, 1), one, sizeof one) ? one : "?";
  }
  return text;
}
