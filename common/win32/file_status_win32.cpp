// The file layer's Win32 half that the applier links too: the handle
// type's close, the reason of a Windows error, the one system-error text
// in UTF-16, a whole-file read into a fixed buffer, the held form of the
// fresh file beside a target (temp_beside.h). Apart from
// file_layer_win32.cpp, whose std::string forms would bring the C++
// run-time library's strings into a program that links none.
#include <windows.h>

#include "common/file_layer.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/temp_beside.h"

bool FileHandle::Reset(std::intptr_t native) {
  bool closed = true;
  if (native_ != kNone && native_ != 0) closed = CloseHandle(reinterpret_cast<HANDLE>(native_)) != 0;
  native_ = native;
  return closed;
}

FileStatus FileStatusOf(DWORD error) {
  // Each code the layer names, and its reason; every other one is kOther.
  static constexpr struct {
    unsigned short code;
    FileProblem problem;
  } kReasons[] = {
      {ERROR_SUCCESS, FileProblem::kNone},           {ERROR_FILE_NOT_FOUND, FileProblem::kNotFound},
      {ERROR_PATH_NOT_FOUND, FileProblem::kNotFound}, {ERROR_INVALID_NAME, FileProblem::kNotFound},
      {ERROR_BAD_NETPATH, FileProblem::kNotFound},    {ERROR_ACCESS_DENIED, FileProblem::kDenied},
      {ERROR_SHARING_VIOLATION, FileProblem::kInUse}, {ERROR_LOCK_VIOLATION, FileProblem::kInUse},
      {ERROR_USER_MAPPED_FILE, FileProblem::kInUse},  {ERROR_WRITE_PROTECT, FileProblem::kReadOnly},
      {ERROR_FILE_READ_ONLY, FileProblem::kReadOnly}, {ERROR_DISK_FULL, FileProblem::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, FileProblem::kDiskFull}, {ERROR_FILE_TOO_LARGE, FileProblem::kDiskFull},
      {ERROR_DIRECTORY, FileProblem::kIsFolder},
  };
  static_assert(ERROR_FILE_READ_ONLY < 0x10000 && ERROR_USER_MAPPED_FILE < 0x10000, "the codes fit the table");
  for (const auto& reason : kReasons)
    if (reason.code == error) return {reason.problem, error};
  return {FileProblem::kOther, error};
}

FileStatus LastFileStatus(DWORD fallback) {
  const DWORD error = GetLastError();
  return FileStatusOf(error ? error : fallback);
}

std::size_t FileStatusTextWide(const FileStatus& status, wchar_t* out, std::size_t capacity, std::wstring_view lead) {
  // The lead and the code's digits; nothing when they do not fit.
  if (capacity) out[0] = 0;
  if (status.Ok()) return 0;
  const DWORD code = status.systemCode ? status.systemCode
                                       : (status.problem == FileProblem::kIsFolder ? ERROR_DIRECTORY : ERROR_GEN_FAILURE);
  std::size_t length = lead.size() + 1;
  for (DWORD rest = code; rest >= 10; rest /= 10) ++length;
  if (capacity <= length + 2) return 0;
  for (std::size_t i = 0; i < lead.size(); ++i) out[i] = lead[i];
  for (DWORD rest = code, at = length; at > lead.size(); rest /= 10) out[--at] = static_cast<wchar_t>(L'0' + rest % 10);
  // The system's own words after ": ", in the user's language (on a
  // Japanese system Japanese, as the programs' texts around them are);
  // none when they do not fit.
  wchar_t* const text = out + length + 2;
  DWORD words = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                               static_cast<DWORD>(capacity - length - 2), nullptr);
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
  static_assert(sizeof(std::size_t) == sizeof(DWORD), "a buffer's size is a DWORD");
  while (got < capacity) {
    DWORD read = 0;
    if (!ReadFile(AsHandle(file), bytes + got, static_cast<DWORD>(capacity - got), &read, nullptr))
      return LastFileStatus(ERROR_READ_FAULT);
    if (read == 0) break;
    got += read;
  }
  return {};
}

FileStatus CreateFileBeside(const wchar_t* target, const wchar_t* prefix, DWORD access, WidePath& temp,
                            FileHandle& file, const wchar_t* suffix) {
  return Hold(file, CreateFileBeside(target, prefix, access, temp, suffix)) ? FileStatus()
                                                                           : LastFileStatus(ERROR_CANNOT_MAKE);
}
