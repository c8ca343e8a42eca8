#include "tests/support/win32/test_files.h"

#include <algorithm>

#include "common/file_layer.h"
#include "common/path_text.h"
#include "common/win32/wide_text.h"

namespace test_support {

// The process id keeps parallel test programs apart and the shared counter keeps folders within
// one program apart. A name left over from an earlier run just moves on to the next number; with
// any other error path_ stays empty.
DriveFolder::DriveFolder(const std::string& parent) {
  static int counter = 0;
  for (;;) {
    path_ = JoinPath(parent, "tvmtest" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter));
    if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      path_.clear();
      break;
    }
  }
}

DriveFolder::~DriveFolder() {
  // An empty path would make RemoveTree search "\*", the root of the current drive.
  if (!path_.empty()) RemoveTree(path_);
}

void RemoveTree(const std::string& path) {
  // A read-only attribute would make the removal calls fail, so it is cleared here and again for
  // each entry.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string entry = path + "\\" + name;
      SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
      // Tested before the directory bit because a link to a folder carries both, and recursing
      // would delete the contents of its target. RemoveDirectoryA takes away a folder link; it
      // fails on a file link, which DeleteFileA then removes.
      if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (!RemoveDirectoryA(entry.c_str())) DeleteFileA(entry.c_str());
      } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(entry);
      } else {
        DeleteFileA(entry.c_str());
      }
    } while (FindNextFileA(find, &data));
    // Closed before the folder is removed, since an open search handle would keep the folder in
    // place.
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(JoinPath(folder, "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The folders of a path, outermost first; "d:" itself is not made.
void MakeFoldersFor(std::string_view path) {
  const std::string_view folder = FolderOfPath(path);
  // Ends the recursion at the outermost part. For "d:\a\b\f.txt" the calls make "d:\a" first and
  // then "d:\a\b", as CreateDirectoryW makes one level at a time. Its result is ignored because
  // the folder may already exist.
  if (FolderOfPath(folder).empty()) return;
  MakeFoldersFor(folder);
  CreateDirectoryW(WidePath(folder).CStr(), nullptr);
}

}  // namespace

void WriteFileOfSize(const std::string& path, std::size_t size, char fill) {
  WriteText(path, std::string(size, fill));
}

bool WriteText(const std::string& path, const std::string& bytes) {
  MakeFoldersFor(path);
  HANDLE file = CreateFileW(WidePath(path).CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  // With no bytes the write is skipped and wrote stays 0, which equals the size, so creating an
  // empty file counts as success.
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(file);
  return wrote == bytes.size();
}

// "<missing>" also stands for a file that exists but cannot be opened, for instance while another
// handle has it open for writing.
std::string ReadText(const std::string& path) {
  HANDLE file = CreateFileW(WidePath(path).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

// True for a folder as well, since only the attributes are asked for.
bool FileExists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).CStr()) != INVALID_FILE_ATTRIBUTES;
}

std::uint64_t LastWriteTime(const std::string& path) {
  FileDetails details;
  return FileDetailsAt(path, details).Ok() ? details.lastWriteTime : 0;
}

std::string TestProgramFolder() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return std::string(FolderOfPath(self));
}

// Two levels up from the program's folder: "<build>\tests\<folder>" leads to "<build>", then to
// "<build>\bin".
std::string BinFolder() { return JoinPath(FolderOfPath(FolderOfPath(TestProgramFolder())), "bin"); }

SYSTEMTIME UtcTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME time = {};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  return time;
}

void SetLastWriteUtc(const std::string& path, int year, int month, int day, int hour, int minute) {
  const SYSTEMTIME time = UtcTime(year, month, day, hour, minute);
  FILETIME stamp;
  SystemTimeToFileTime(&time, &stamp);
  HANDLE file = CreateFileW(WidePath(path).CStr(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The null pointers leave the creation and last-access times as they were.
  SetFileTime(file, nullptr, nullptr, &stamp);
  CloseHandle(file);
}

}  // namespace test_support
