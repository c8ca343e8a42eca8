#include "tests/support/test_folder.h"

#include <cstdio>
#include <stdexcept>

// Creation, removal and attributes are the platform's (test_folder_posix.cpp,
// win32/test_folder_win32.cpp); the file bytes go through the C library.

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
