// The little of the C and C++ runtime the stub needs, without exceptions:
// memory from the process heap, the library's "throw" helpers end the
// process, and the few memory and string functions (the stub imports
// nothing but KERNEL32, so not even msvcrt's). Defining them here keeps the
// exception machinery out of the stub.
#include <windows.h>

#include "archiver/sfx/sfx_system.h"

#include <cstdarg>
#include <cstddef>
#include <new>
#include <string>

namespace {
[[noreturn]] void OutOfMemory() {
  if (sys.MessageBoxW) sys.MessageBoxW(nullptr, L"メモリが足りません。 Not enough memory.", L"自己解凍", MB_OK | MB_ICONWARNING);
  ExitProcess(10);
}
}  // namespace

void* operator new(std::size_t size) {
  void* memory = HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
  if (!memory) OutOfMemory();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { if (memory) HeapFree(GetProcessHeap(), 0, memory); }
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }

namespace std {
void __throw_bad_alloc() { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_length_error(const char*) { OutOfMemory(); }
void __throw_logic_error(const char*) { OutOfMemory(); }
void __throw_out_of_range(const char*) { OutOfMemory(); }
void __throw_out_of_range_fmt(const char*, ...) { OutOfMemory(); }
void __throw_invalid_argument(const char*) { OutOfMemory(); }
}  // namespace std

// The stub formats no text, but the shared path helpers hold a display
// format; this keeps MinGW's own printf (20 KiB) out of the stub.
extern "C" int __mingw_vsnprintf(char*, std::size_t, const char*, va_list) { ExitProcess(12); }

// std::string's code made here, without exceptions: the library's own copy
// would bring the whole exception machinery (about 100 KiB) with it.
template class std::__cxx11::basic_string<char>;

// 64-bit unsigned division, which the i686 compiler calls out for. The
// library's version carries unwinding tables that cost the stub a section.
extern "C" unsigned long long __udivdi3(unsigned long long dividend, unsigned long long divisor) {
  if (divisor == 0) ExitProcess(13);
  unsigned long long quotient = 0, remainder = 0;
  for (int bit = 63; bit >= 0; --bit) {
    remainder = remainder << 1 | ((dividend >> bit) & 1);
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1ull << bit;
    }
  }
  return quotient;
}

extern "C" {
void* memcpy(void* to, const void* from, std::size_t size) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  while (size--) *out++ = *in++;
  return to;
}
void* memmove(void* to, const void* from, std::size_t size) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (out < in) return memcpy(to, from, size);
  while (size--) out[size] = in[size];
  return to;
}
void* memset(void* to, int value, std::size_t size) {
  auto* out = static_cast<unsigned char*>(to);
  while (size--) *out++ = static_cast<unsigned char>(value);
  return to;
}
int memcmp(const void* a, const void* b, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; size--; ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}
void* memchr(const void* data, int value, std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  for (; size--; ++at)
    if (*at == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(at);
  return nullptr;
}
std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length]) ++length;
  return length;
}
}
