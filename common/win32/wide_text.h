// Texts cross the Win32 boundary as UTF-16. Inside the programs every text is
// code page 932 bytes (the data's encoding, never the system's), so each text
// handed to a W function is converted here, explicitly, and each text coming
// back is converted to code page 932 only when it round-trips exactly. This is
// the one place where the programs convert, always from and to 932 and never
// through the system's code page. Windows only.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

// The code page of every text the programs hold.
constexpr UINT kDataCodePage = 932;

// Converts code page 932 bytes to UTF-16 into out (capacity in wchar_t, the
// terminating zero included). False when the bytes are not valid code page 932
// or the text does not fit; out then holds an empty text.
bool Cp932ToWide(std::string_view text, wchar_t* out, std::size_t capacity);

// Converts UTF-16 to code page 932 bytes into out (capacity in bytes, the
// terminating zero included). False when a character has no code page 932
// form (no best-fit guesses: "é" never becomes "e"), or the text does not fit;
// out then holds an empty text.
bool WideToCp932(std::wstring_view text, char* out, std::size_t capacity);

// Converts UTF-16 to UTF-8 into out (capacity in bytes); the number of
// bytes written, 0 when the text is empty or does not fit. Only for texts
// that leave the programs as UTF-8 (the run log); inside, texts stay 932.
std::size_t WideToUtf8(std::wstring_view text, char* out, std::size_t capacity);

// The same conversions for texts of any length, as strings (defined apart,
// in wide_string.cpp, so that a program of fixed buffers links none of it):
// the UTF-16 form of code page 932 bytes, empty when they are no code page
// 932; the code page 932 form of UTF-16, empty when a character has none;
// and for a text that is only shown (a system message), each unit without
// a code page 932 form written "?".
std::wstring WideString(std::string_view cp932);
std::string Cp932String(std::wstring_view wide);
std::string Cp932StringShown(std::wstring_view wide);

// The longest start of a code page 932 text of at most `bytes` bytes that
// cuts no double-byte character in two.
std::string_view Cp932Prefix(std::string_view text, std::size_t bytes);

// A fixed, zero-filled UTF-16 buffer: the wide side of a FixedText. A code
// page 932 text of n bytes never needs more than n UTF-16 units.
template <std::size_t N>
class WideText {
 public:
  static constexpr std::size_t kCapacity = N - 1;

  WideText() = default;
  // From code page 932; Ok() tells whether the conversion succeeded.
  explicit WideText(std::string_view cp932) { Assign(cp932); }

  bool Assign(std::string_view cp932) {
    ok_ = Cp932ToWide(cp932, units_.data(), N);
    return ok_;
  }
  bool Ok() const { return ok_; }

  wchar_t* Data() { return units_.data(); }
  const wchar_t* CStr() const { return units_.data(); }
  static constexpr int Size() { return static_cast<int>(N); }
  void Terminate() { units_[N - 1] = 0; }
  std::wstring_view View() const { return std::wstring_view(units_.data()); }

 private:
  std::array<wchar_t, N> units_{};
  bool ok_ = true;
};

// A predefined resource number (IDC_WAIT, IDC_ARROW...) for the W calls:
// the headers spell these for the ANSI ones.
inline LPCWSTR WideResourceId(LPCSTR id) { return MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(id)); }

// Wide paths: long enough for every path the programs hold, with room for
// the "\\?\" prefix where one is needed.
using WidePath = WideText<MAX_PATH + 8>;

// Stores a wide text into a code page 932 buffer; false (and an empty text)
// when it does not round-trip or does not fit.
template <std::size_t N>
bool StoreWide(std::wstring_view wide, FixedText<N>& text) {
  std::array<char, N> bytes{};
  if (!WideToCp932(wide, bytes.data(), N)) {
    text.Clear();
    return false;
  }
  text.Store(std::string_view(bytes.data()));
  return true;
}
