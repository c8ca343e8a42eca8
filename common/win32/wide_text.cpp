#include "common/win32/wide_text.h"

#include <cstdint>

#include "common/path_text.h"

bool Cp932ToWide(std::string_view text, wchar_t* out, std::size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  if (text.empty()) return true;
  if (text.size() >= static_cast<std::size_t>(INT32_MAX)) return false;
  const int units = MultiByteToWideChar(kDataCodePage, MB_ERR_INVALID_CHARS, text.data(),
                                        static_cast<int>(text.size()), out,
                                        static_cast<int>(capacity - 1));
  if (units <= 0) {
    out[0] = 0;
    return false;
  }
  out[units] = 0;
  return true;
}

bool WideToCp932(std::wstring_view text, char* out, std::size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  if (text.empty()) return true;
  if (text.size() >= static_cast<std::size_t>(INT32_MAX)) return false;
  BOOL used_default = FALSE;
  const int bytes = WideCharToMultiByte(kDataCodePage, WC_NO_BEST_FIT_CHARS, text.data(),
                                        static_cast<int>(text.size()), out,
                                        static_cast<int>(capacity - 1), nullptr, &used_default);
  // A positive count is not enough: the call also succeeds when it has put the default character
  // in place of one that 932 lacks.
  if (bytes <= 0 || used_default) {
    out[0] = 0;
    return false;
  }
  out[bytes] = 0;
  return true;
}

std::size_t WideToUtf8(std::wstring_view text, char* out, std::size_t capacity) {
  if (text.empty() || capacity == 0 || text.size() >= static_cast<std::size_t>(INT32_MAX)) return 0;
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out,
                                        static_cast<int>(capacity), nullptr, nullptr);
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

std::string_view Cp932Prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    // With bytes = 2, "a" and then a double-byte character stop at end = 1, since 1 + 2 is over 2.
    const std::size_t step = IsLeadByte932(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > bytes) break;
    end += step;
  }
  return text.substr(0, end);
}
