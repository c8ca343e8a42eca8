// TestFolder on Windows: below the temporary folder, ANSI calls throughout.
#include <windows.h>

#include "tests/support/test_folder.h"

TestFolder::TestFolder() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  char name[MAX_PATH];
  GetTempFileNameA(base, "tst", 0, name);  // reserves a unique name
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  path_ = name;
}

TestFolder::~TestFolder() {
  std::string pattern = path_ + "\\*";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string entry = path_ + "\\" + data.cFileName;
      SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryA(entry.c_str());
      else DeleteFileA(entry.c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(path_.c_str());
}

std::string TestFolder::File(std::string_view name) const { return path_ + '\\' + std::string(name); }

void TestFolder::MakeFolder(std::string_view name) const { CreateDirectoryA(File(name).c_str(), nullptr); }

void TestFolder::MakeReadOnly(std::string_view name) const {
  SetFileAttributesA(File(name).c_str(), FILE_ATTRIBUTE_READONLY);
}
