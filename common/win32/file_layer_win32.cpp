// The file layer on Windows: code page 932 paths become UTF-16 for the W
// calls, whatever the system's code page; the reason of a failure is taken
// from GetLastError right at the call that failed.
#include <windows.h>

#include <string>
#include <vector>

#include "common/file_layer.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/temp_beside.h"
#include "common/win32/wide_text.h"

namespace {

// The UTF-16 form of a code page 932 path; empty when it has none.
std::wstring Wide(std::string_view text) { return WideString(text); }

// A FILETIME as the one 64-bit value the layer keeps, and a size of two halves.
std::uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
std::uint64_t SizeValue(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// An access error on a target that another program holds open (it cannot
// be opened for deletion then) says more as that: Windows reports a held
// file as "access denied" to a move over it.
FileStatus WriteStatus(const std::wstring& path, DWORD error) {
  FileStatus status = FileStatusOf(error);
  if (status.problem == FileProblem::kDenied) {
    const FileHandle probe = HoldHandle(CreateFileW(path.c_str(), DELETE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.Valid() && GetLastError() == ERROR_SHARING_VIOLATION) status.problem = FileProblem::kInUse;
  }
  return status;
}

}  // namespace

std::string FileStatusText(const FileStatus& status) {
  wchar_t wide[512];
  const std::size_t length = FileStatusTextWide(status, wide, sizeof wide / sizeof wide[0], kSystemErrorLead);
  return Cp932StringShown(std::wstring_view(wide, length));  // a unit without a code page 932 form becomes "?"
}

FileStatus FileInput::Open(const std::string& path, FileSharing sharing) {
  status_ = FileStatus();
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  const DWORD share = sharing == FileSharing::kReadersOnly ? FILE_SHARE_READ
                                                           : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastFileStatus();
  handle_.Reset(reinterpret_cast<std::intptr_t>(file));
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return LastFileStatus();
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
      status_ = LastFileStatus();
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
  status_ = LastFileStatus();
  return false;
}

FileStatus FileOutput::Create(const std::string& target) {
  target_ = target;
  const std::wstring wide = Wide(target);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  // The one way to name a fresh file beside a target (temp_beside.h).
  WidePath temp;
  HANDLE file = CreateFileBeside(wide.c_str(), L"~st", GENERIC_READ | GENERIC_WRITE, temp);
  if (file == INVALID_HANDLE_VALUE) return LastFileStatus();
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
    status_ = LastFileStatus();
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(size - done < (1u << 30) ? size - done : (1u << 30));
    if (!WriteFile(AsHandle(handle_), data + done, ask, &put, nullptr) || put == 0) {
      status_ = LastFileStatus();
      if (status_.Ok()) status_ = FileStatusOf(ERROR_DISK_FULL);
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
    status_ = LastFileStatus();
    return false;
  }
  position_ = written_ = position;
  return true;
}

FileStatus FileOutput::Close() {
  if (!Flush()) return status_;
  if (!FlushFileBuffers(AsHandle(handle_))) return status_ = LastFileStatus();
  if (!handle_.Reset()) return status_ = LastFileStatus();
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
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastFileStatus();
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
      const FileStatus status = LastFileStatus();
      return status.Ok() ? FileStatusOf(ERROR_DISK_FULL) : status;
    }
    done += put;
  }
  if (!file.Reset()) return LastFileStatus();
  return {};
}

FileStatus RemoveFileAt(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  if (!DeleteFileW(wide.c_str())) return LastFileStatus();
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
  if (opened == INVALID_HANDLE_VALUE) return LastFileStatus();
  FileHandle file(reinterpret_cast<std::intptr_t>(opened));
  const std::string narrow = Cp932String(fresh.View());
  FileStatus status;
  if (!file.Reset()) status = LastFileStatus();
  else if (narrow.empty()) status = {FileProblem::kOther, ERROR_NO_UNICODE_TRANSLATION};
  if (!status.Ok()) {
    DeleteFileW(fresh.CStr());
    return status;
  }
  path = narrow;
  return {};
}
