// The C string functions of Tarvelmond.exe alone (applier/core/c_strings.h
// says why): with them the program imports nothing from msvcrt.dll. Built
// without the compiler's own string built-ins and loop patterns, which would
// turn these loops back into calls of themselves.
#include <cstddef>

#include "applier/core/c_strings.h"

extern "C" {

std::size_t strlen(const char* text) { return applier::cstrings::Length(text); }

std::size_t wcslen(const wchar_t* text) { return applier::cstrings::WideLength(text); }

void* memchr(const void* bytes, int value, std::size_t size) {
  return const_cast<void*>(applier::cstrings::FindByte(bytes, value, size));
}

int memcmp(const void* a, const void* b, std::size_t size) { return applier::cstrings::CompareBytes(a, b, size); }

char* strchr(const char* text, int value) { return const_cast<char*>(applier::cstrings::StringChar(text, value)); }

}  // extern "C"
