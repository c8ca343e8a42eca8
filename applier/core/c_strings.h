// The five C string functions Tarvelmond.exe calls (the compiler calls them
// for std::string_view's lengths and comparisons too), written out here so
// that the program imports no C run-time DLL: applier/win32/c_strings.cpp
// exports them under their C names into Tarvelmond.exe alone; the tests and
// every other program keep the C library's. Same results as the C library:
// bytes compared as unsigned char, the terminator found by StringChar.
#pragma once

#include <cstddef>

namespace applier::cstrings {

inline std::size_t Length(const char* text) {
  const char* at = text;
  while (*at != 0) ++at;
  return static_cast<std::size_t>(at - text);
}

inline std::size_t WideLength(const wchar_t* text) {
  const wchar_t* at = text;
  while (*at != 0) ++at;
  return static_cast<std::size_t>(at - text);
}

inline const void* FindByte(const void* bytes, int value, std::size_t size) {
  const unsigned char* at = static_cast<const unsigned char*>(bytes);
  for (; size != 0; --size, ++at)
    if (*at == static_cast<unsigned char>(value)) return at;
  return nullptr;
}

inline int CompareBytes(const void* a, const void* b, std::size_t size) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (; size != 0; --size, ++x, ++y)
    if (*x != *y) return *x - *y;
  return 0;
}

// The first char equal to value (as a char), the terminator included.
inline const char* StringChar(const char* text, int value) {
  for (;; ++text) {
    if (*text == static_cast<char>(value)) return text;
    if (*text == 0) return nullptr;
  }
}

}  // namespace applier::cstrings
