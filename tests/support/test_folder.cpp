#include "test_folder.h"

#include <cstdio>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
static const char kSeparator = '\\';
#else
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
  GetTempFileNameA(base, "tst", 0, name);  // reserves a unique name
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  path_ = name;
#else
  char name[] = "/tmp/tarvelmond-test-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
  path_ = name;
#endif
}

TestFolder::~TestFolder() {
#ifdef _WIN32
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
#else
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
#endif
}

std::string TestFolder::File(std::string_view name) const { return path_ + kSeparator + std::string(name); }

void TestFolder::Write(std::string_view name, std::string_view bytes) const {
  std::FILE* file = std::fopen(File(name).c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write test file");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string TestFolder::Read(std::string_view name) const {
  std::FILE* file = std::fopen(File(name).c_str(), "rb");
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
