// The little of the C++ run-time library the shipped programs need, without
// its exception machinery: memory from the C library's heap, the library's
// "throw" helpers end the process with a box saying why, and std::string and
// std::wstring made here. libstdc++'s own copies of these bring the
// exception machinery (about 300 KiB with its unwind tables and its name
// demangler), and through its locks MinGW's winpthreads, whose imports
// (SuspendThread, GetThreadContext, SetThreadContext, VirtualProtect) are
// what scanners score as suspicious. Linked into UNLHA32.DLL,
// SetTarvelmond.exe and tarvelmond-build.exe (not into the tests, which keep
// the library's exceptions for GoogleTest); everything they are made of is
// compiled without exceptions, so nothing could catch one anyway.
// (The applier and the stub need less still and have their own start-up.)
#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {
[[noreturn]] void Fail(const wchar_t* why) {
  FatalAppExitW(0, why);
  ExitProcess(3);
}
[[noreturn]] void OutOfMemory() { Fail(L"メモリが足りません。 Not enough memory."); }
[[noreturn]] void Broken() { Fail(L"内部エラー。 Internal error."); }
}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size ? size : 1);
  if (!memory) OutOfMemory();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace std {
void __throw_bad_alloc() { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_length_error(const char*) { OutOfMemory(); }
void __throw_logic_error(const char*) { Broken(); }
void __throw_out_of_range(const char*) { Broken(); }
void __throw_out_of_range_fmt(const char*, ...) { Broken(); }
void __throw_invalid_argument(const char*) { Broken(); }
void __throw_bad_function_call() { Broken(); }
// The one use of the type-information helper of make_shared's control
// block, without run-time type information: the library's copy sits beside
// its locks of shared_ptr's atomic functions.
bool _Sp_make_shared_tag::_S_eq(const type_info& info) noexcept { return info == typeid(_Sp_make_shared_tag); }
}  // namespace std

// The strings' code made here, without exceptions.
template class std::__cxx11::basic_string<char>;
template class std::__cxx11::basic_string<wchar_t>;

// The start-up code applies "pseudo relocations" (references to a DLL's data
// that the linker imported automatically) with VirtualProtect; these
// programs are linked with --disable-auto-import, so they have none, and
// the start-up's call finds nothing to do.
extern "C" void _pei386_runtime_relocator() {}
