// The file layer on Windows: code page 932 paths become UTF-16 for the W
// calls, whatever the system's code page; the reason of a failure is taken
// from GetLastError right at the call that failed.
#include <windows.h>

#include <string>
#include <vector>

#include "common/file_layer.h"
#include "common/win32/temp_beside.h"
#include "common/win32/wide_text.h"

namespace {

// The UTF-16 form of a code page 932 path; empty when it has none.
std::wstring Wide(std::string_view text) { return WideString(text); }

FileStatus StatusOf(DWORD error) {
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

FileStatus LastStatus() { return StatusOf(GetLastError()); }

HANDLE AsHandle(const FileHandle& handle) { return reinterpret_cast<HANDLE>(handle.Native()); }

// A FILETIME as the one 64-bit value the layer keeps, and a size of two halves.
std::uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
std::uint64_t SizeValue(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// An access error on a target that another program holds open (it cannot
// be opened for deletion then) says more as that: Windows reports a held
// file as "access denied" to a move over it.
FileStatus WriteStatus(const std::wstring& path, DWORD error) {
  FileStatus status = StatusOf(error);
  if (status.problem == FileProblem::kDenied) {
    const HANDLE opened = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileHandle probe(opened == INVALID_HANDLE_VALUE ? FileHandle::kNone : reinterpret_cast<std::intptr_t>(opened));
    if (!probe.Valid() && GetLastError() == ERROR_SHARING_VIOLATION) status.problem = FileProblem::kInUse;
  }
  return status;
}

}  // namespace

std::string FileStatusText(const FileStatus& status) {
  if (status.Ok()) return "";
  const DWORD error = status.systemCode ? status.systemCode
                                        : (status.problem == FileProblem::kIsFolder ? ERROR_DIRECTORY : ERROR_GEN_FAILURE);
  // The system's own words: Japanese where the system has them, as the
  // programs' texts around them are, else in the user's language.
  wchar_t* message = nullptr;
  DWORD length = 0;
  for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)), DWORD{0}}) {
    length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                            nullptr, error, language, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length > 0 && message) break;
  }
  std::wstring text = length && message ? std::wstring(message, length) : L"";
  if (message) LocalFree(message);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  const std::string narrow = Cp932StringShown(text);
  return "Windows のエラー " + std::to_string(error) + (narrow.empty() ? "" : ": " + narrow);
}

bool FileHandle::Reset(std::intptr_t native) {
  bool closed = true;
  if (native_ != kNone && native_ != 0) closed = CloseHandle(reinterpret_cast<HANDLE>(native_)) != 0;
  native_ = native;
  return closed;
}

FileStatus FileInput::Open(const std::string& path, FileSharing sharing) {
  status_ = FileStatus();
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  const DWORD share = sharing == FileSharing::kReadersOnly ? FILE_SHARE_READ
                                                           : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastStatus();
  handle_.Reset(reinterpret_cast<std::intptr_t>(file));
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return LastStatus();
  if (GetFileType(file) != FILE_TYPE_DISK) return {FileProblem::kNotAFile, ERROR_BAD_FILE_TYPE};
  details_ = FileDetails();
  details_.size = SizeValue(info.nFileSizeHigh, info.nFileSizeLow);
  details_.attributes = info.dwFileAttributes;
  details_.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  details_.lastWriteTime = FileTimeValue(info.ftLastWriteTime);
  return status_;
}

std::size_t FileInput::Read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(size - done < (1u << 30) ? size - done : (1u << 30));
    if (!ReadFile(AsHandle(handle_), data + done, ask, &got, nullptr)) {
      status_ = LastStatus();
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool FileInput::Rewind() {
  status_ = FileStatus();
  LARGE_INTEGER zero{};
  if (SetFilePointerEx(AsHandle(handle_), zero, nullptr, FILE_BEGIN)) return true;
  status_ = LastStatus();
  return false;
}

FileStatus FileOutput::Create(const std::string& target) {
  target_ = target;
  const std::wstring wide = Wide(target);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  // The one way to name a fresh file beside a target (temp_beside.h).
  WidePath temp;
  HANDLE file = CreateFileBeside(wide.c_str(), L"~st", GENERIC_READ | GENERIC_WRITE, temp);
  if (file == INVALID_HANDLE_VALUE) return LastStatus();
  handle_.Reset(reinterpret_cast<std::intptr_t>(file));
  path_ = Cp932String(temp.View());
  if (path_.empty()) {
    handle_.Reset();
    DeleteFileW(temp.CStr());
    return {FileProblem::kOther, ERROR_NO_UNICODE_TRANSLATION};
  }
  return {};
}

bool FileOutput::WriteAt(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN)) {
    status_ = LastStatus();
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(size - done < (1u << 30) ? size - done : (1u << 30));
    if (!WriteFile(AsHandle(handle_), data + done, ask, &put, nullptr) || put == 0) {
      status_ = LastStatus();
      if (status_.Ok()) status_ = StatusOf(ERROR_DISK_FULL);
      return false;
    }
    done += put;
  }
  return true;
}

bool FileOutput::Truncate(std::uint64_t position) {
  if (position > position_ || !Flush()) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) || !SetEndOfFile(AsHandle(handle_))) {
    status_ = LastStatus();
    return false;
  }
  position_ = written_ = position;
  return true;
}

FileStatus FileOutput::Close() {
  if (!Flush()) return status_;
  if (!FlushFileBuffers(AsHandle(handle_))) return status_ = LastStatus();
  if (!handle_.Reset()) return status_ = LastStatus();
  return {};
}

FileStatus MoveFileOver(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = Wide(from), wideTo = Wide(to);
  if (wideFrom.empty() || wideTo.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  // A read-only file or a folder in the target's place is never replaced
  // (Windows refuses the first, Wine would not).
  const DWORD attributes = GetFileAttributesW(wideTo.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {FileProblem::kIsFolder, ERROR_DIRECTORY};
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return {FileProblem::kReadOnly, ERROR_ACCESS_DENIED};
  if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return WriteStatus(wideTo, GetLastError());
  return {};
}

FileKind KindOfFileAt(const std::string& path) {
  FileDetails details;
  if (!FileDetailsAt(path, details).Ok()) return FileKind::kNone;
  return details.folder ? FileKind::kFolder : FileKind::kFile;
}

FileStatus FileDetailsAt(const std::string& path, FileDetails& details) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  // The attributes as GetFileAttributesW gives them: also of a name the
  // system takes for a device ("nul.txt"), which has no size or time.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastStatus();
  details = FileDetails();
  details.attributes = attributes;
  details.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    details.size = SizeValue(data.nFileSizeHigh, data.nFileSizeLow);
    details.lastWriteTime = FileTimeValue(data.ftLastWriteTime);
  }
  return {};
}

namespace {

// A handle for the facts of a file or folder, links followed.
FileHandle OpenForFacts(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return FileHandle();
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return FileHandle(file == INVALID_HANDLE_VALUE ? FileHandle::kNone : reinterpret_cast<std::intptr_t>(file));
}

}  // namespace

bool SameFileAt(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION infos[2] = {};
  const std::string* paths[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const FileHandle file = OpenForFacts(*paths[i]);
    if (!file.Valid() || !GetFileInformationByHandle(AsHandle(file), &infos[i])) return false;
  }
  return infos[0].dwVolumeSerialNumber == infos[1].dwVolumeSerialNumber &&
         infos[0].nFileIndexHigh == infos[1].nFileIndexHigh && infos[0].nFileIndexLow == infos[1].nFileIndexLow;
}

std::string ResolvedFilePath(const std::string& path) {
  const FileHandle file = OpenForFacts(path);
  if (!file.Valid()) return "";
  std::vector<wchar_t> final(32768);
  const DWORD length =
      GetFinalPathNameByHandleW(AsHandle(file), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (length == 0 || length >= final.size()) return "";
  std::wstring_view view(final.data(), length);
  // "\\?\C:\x" is "C:\x"; "\\?\UNC\server\share" is "\\server\share".
  std::wstring text;
  if (view.substr(0, 8) == L"\\\\?\\UNC\\") text = L"\\\\" + std::wstring(view.substr(8));
  else if (view.substr(0, 4) == L"\\\\?\\") text = std::wstring(view.substr(4));
  else text = std::wstring(view);
  return Cp932String(text);
}

FileStatus WriteFileInPlace(const std::string& path, std::string_view bytes) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  HANDLE opened = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return WriteStatus(wide, GetLastError());
  FileHandle file(reinterpret_cast<std::intptr_t>(opened));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(bytes.size() - done < (1u << 30) ? bytes.size() - done : (1u << 30));
    if (!WriteFile(opened, bytes.data() + done, ask, &put, nullptr) || put == 0) {
      const FileStatus status = LastStatus();
      return status.Ok() ? StatusOf(ERROR_DISK_FULL) : status;
    }
    done += put;
  }
  if (!file.Reset()) return LastStatus();
  return {};
}

FileStatus RemoveFileAt(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  if (!DeleteFileW(wide.c_str())) return LastStatus();
  return {};
}

FileStatus CreateFileBesideAt(const std::string& target, std::string_view prefix, std::string_view suffix,
                              std::string& path) {
  path.clear();
  const std::wstring wide = Wide(target);
  wchar_t widePrefix[16], wideSuffix[16];
  if (wide.empty() || !Cp932ToWide(prefix, widePrefix, 16) || !Cp932ToWide(suffix, wideSuffix, 16))
    return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  WidePath fresh;
  const HANDLE opened = CreateFileBeside(wide.c_str(), widePrefix, GENERIC_WRITE, fresh, wideSuffix);
  if (opened == INVALID_HANDLE_VALUE) return LastStatus();
  FileHandle file(reinterpret_cast<std::intptr_t>(opened));
  const std::string narrow = Cp932String(fresh.View());
  FileStatus status;
  if (!file.Reset()) status = LastStatus();
  else if (narrow.empty()) status = {FileProblem::kOther, ERROR_NO_UNICODE_TRANSLATION};
  if (!status.Ok()) {
    DeleteFileW(fresh.CStr());
    return status;
  }
  path = narrow;
  return {};
}
