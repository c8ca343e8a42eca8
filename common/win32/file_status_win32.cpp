// The file layer's Win32 half that the applier links too: the handle
// type's close, the reason of a Windows error, the one system-error text
// in UTF-16, a whole-file read into a fixed buffer. Apart from
// file_layer_win32.cpp, whose std::string forms would bring the C++
// run-time library's strings into a program that links none.
#include <windows.h>

#include "common/file_layer.h"
#include "common/win32/file_layer_win32.h"

bool FileHandle::Reset(std::intptr_t native) {
  bool closed = true;
  if (native_ != kNone && native_ != 0) closed = CloseHandle(reinterpret_cast<HANDLE>(native_)) != 0;
  native_ = native;
  return closed;
}

FileStatus FileStatusOf(DWORD error) {
  FileProblem problem = FileProblem::kOther;
  switch (error) {
    case ERROR_SUCCESS: problem = FileProblem::kNone; break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: problem = FileProblem::kNotFound; break;
    case ERROR_ACCESS_DENIED: problem = FileProblem::kDenied; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: problem = FileProblem::kInUse; break;
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY: problem = FileProblem::kReadOnly; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: problem = FileProblem::kDiskFull; break;
    case ERROR_DIRECTORY: problem = FileProblem::kIsFolder; break;
    default: break;
  }
  return {problem, error};
}

FileStatus LastFileStatus(DWORD fallback) {
  const DWORD error = GetLastError();
  return FileStatusOf(error ? error : fallback);
}

std::size_t FileStatusTextWide(const FileStatus& status, wchar_t* out, std::size_t capacity) {
  if (capacity == 0) return 0;
  out[0] = 0;
  if (status.Ok()) return 0;
  const DWORD code = status.systemCode ? status.systemCode
                                       : (status.problem == FileProblem::kIsFolder ? ERROR_DIRECTORY : ERROR_GEN_FAILURE);
  DWORD error = code;
  std::size_t length = 0;
  const auto put = [&](wchar_t unit) {
    if (length + 1 < capacity) out[length++] = unit;
  };
  for (const wchar_t unit : std::wstring_view(L"Windows のエラー ")) put(unit);
  wchar_t digits[12];
  int count = 0;
  do digits[count++] = static_cast<wchar_t>(L'0' + error % 10);
  while (error /= 10);
  while (count) put(digits[--count]);
  // The system's own words: Japanese where the system has them, as the
  // programs' texts around them are, else in the user's language.
  wchar_t* message = nullptr;
  DWORD words = 0;
  for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)), DWORD{0}}) {
    words = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, language, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (words > 0 && message) break;
  }
  if (message) {
    while (words && (message[words - 1] == L'\r' || message[words - 1] == L'\n' || message[words - 1] == L' ')) --words;
    if (words) put(L':'), put(L' ');
    for (DWORD i = 0; i < words; ++i) put(message[i]);
    LocalFree(message);
  }
  out[length] = 0;
  return length;
}

FileStatus ReadWholeFileInto(const FileHandle& file, char* bytes, std::size_t capacity, std::size_t& got) {
  got = 0;
  while (got < capacity) {
    DWORD read = 0;
    const DWORD ask = static_cast<DWORD>(capacity - got < (1u << 30) ? capacity - got : (1u << 30));
    if (!ReadFile(AsHandle(file), bytes + got, ask, &read, nullptr)) return LastFileStatus(ERROR_READ_FAULT);
    if (read == 0) break;
    got += read;
  }
  return {};
}
