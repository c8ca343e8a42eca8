/*
 * Gives each test a fresh folder of its own on disk and removes it with all its contents when the
 * object goes away. Names passed to the helpers are relative to that folder: File puts path_ and
 * the separator in front, and the other methods build on it. On Windows a second class keeps a
 * file open from another process, so that tests can meet a real sharing conflict.
 */
#include "test_folder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
static const char kSeparator = '\\';
#else
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
static const char kSeparator = '/';
#endif

TestFolder::TestFolder() {
#ifdef _WIN32
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  char name[MAX_PATH];
  // With 0 as its number the call also creates an empty file of that name, which has to go before
  // a folder can take the name.
  GetTempFileNameA(base, "tst", 0, name);  // reserves a unique name
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  path_ = name;
#else
  // A writable array, since mkdtemp puts the chosen name over the X's in place.
  char name[] = "/tmp/tarvelmond-test-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
  path_ = name;
#endif
}

#ifdef _WIN32
// The folder and everything inside it, read-only entries included; a link
// is removed, never followed.
static void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string entry = folder + "\\" + name;
      // DeleteFileA refuses a read-only file, so the attribute is cleared first.
      SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
      // Tested before the directory bit, because a link to a folder carries both bits and would
      // otherwise be descended into.
      if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // RemoveDirectoryA takes a link to a folder; when it fails, the entry is tried as a link
        // to a file.
        if (!RemoveDirectoryA(entry.c_str())) DeleteFileA(entry.c_str());
      } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(entry);
      } else {
        DeleteFileA(entry.c_str());
      }
    } while (FindNextFileA(find, &data));
    // The search handle must be closed before the folder it walks is removed.
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}
#endif

TestFolder::~TestFolder() {
#ifdef _WIN32
  RemoveTree(path_);
#else
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
#endif
}

std::string TestFolder::File(std::string_view name) const { return path_ + kSeparator + std::string(name); }

void TestFolder::Write(std::string_view name, std::string_view bytes) const {
  // Binary mode keeps "\r\n" and lone "\n" bytes as given on Windows.
  std::FILE* file = std::fopen(File(name).c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write test file");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string TestFolder::Read(std::string_view name) const {
  std::FILE* file = std::fopen(File(name).c_str(), "rb");
  // A marker text, so that a missing file differs from an empty one, which reads as "".
  if (!file) return "<missing>";
  std::string bytes;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

void TestFolder::MakeFolder(std::string_view name) const {
#ifdef _WIN32
  CreateDirectoryA(File(name).c_str(), nullptr);
#else
  mkdir(File(name).c_str(), 0755);
#endif
}

void TestFolder::MakeReadOnly(std::string_view name) const {
#ifdef _WIN32
  SetFileAttributesA(File(name).c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(File(name).c_str(), 0444);
#endif
}

char TestFolder::Separator() const { return kSeparator; }

std::vector<std::string> TestFolder::Names(std::string_view inner) const {
  const std::string folder = inner.empty() ? path_ : File(inner);
  std::vector<std::string> names;
#ifdef _WIN32
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
  }
#else
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
  }
#endif
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& name) { return name == "." || name == ".."; }),
              names.end());
  // The system lists entries in no promised order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef _WIN32
// Opens the file here, then hands the handle to a suspended copy of the running program, which
// holds it without executing any code. held_ is set only when the handover succeeds; process_ is
// set earlier, so the destructor ends the child even if it fails.
FileHeldElsewhere::FileHeldElsewhere(const std::string& path, unsigned long access, unsigned long share) {
  HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &child)) {
    CloseHandle(file);
    return;
  }
  CloseHandle(child.hThread);
  process_ = child.hProcess;
  HANDLE remote = nullptr;
  // DUPLICATE_CLOSE_SOURCE closes this process's handle, leaving the child as the holder.
  held_ = DuplicateHandle(GetCurrentProcess(), file, child.hProcess, &remote, 0, FALSE,
                          DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE) != 0;
}

FileHeldElsewhere::~FileHeldElsewhere() {
  if (!process_) return;
  TerminateProcess(process_, 0);
  // Termination is asynchronous; waiting lets the child's file handle close before the file is
  // read or deleted.
  WaitForSingleObject(process_, 10000);
  CloseHandle(process_);
}
#endif
