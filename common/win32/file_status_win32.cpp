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
  // "Windows のエラー " and the code's digits; nothing when they do not fit.
  constexpr wchar_t kLead[] = L"Windows のエラー ";
  constexpr std::size_t kLeadUnits = sizeof kLead / sizeof kLead[0] - 1;
  if (capacity) out[0] = 0;
  if (status.Ok()) return 0;
  const DWORD code = status.systemCode ? status.systemCode
                                       : (status.problem == FileProblem::kIsFolder ? ERROR_DIRECTORY : ERROR_GEN_FAILURE);
  std::size_t digits = 1;
  for (DWORD rest = code; rest >= 10; rest /= 10) ++digits;
  std::size_t length = kLeadUnits + digits;
  if (capacity <= length) return 0;
  for (std::size_t i = 0; i < kLeadUnits; ++i) out[i] = kLead[i];
  for (DWORD rest = code; digits; rest /= 10) out[kLeadUnits + --digits] = static_cast<wchar_t>(L'0' + rest % 10);
  // The system's own words after ": ": Japanese where the system has them,
  // as the programs' texts around them are, else in the user's language;
  // none when they do not fit.
  DWORD words = 0;
  if (capacity > length + 3)
    for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)), DWORD{0}}) {
      words = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, language,
                             out + length + 2, static_cast<DWORD>(capacity - length - 2), nullptr);
      if (words) break;
    }
  wchar_t* const text = out + length + 2;
  while (words && (text[words - 1] == L'\r' || text[words - 1] == L'\n' || text[words - 1] == L' ')) --words;
  if (words) {
    out[length] = L':';
    out[length + 1] = L' ';
    length += 2 + words;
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
