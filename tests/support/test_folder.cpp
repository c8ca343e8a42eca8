/*
 * Writes and reads whole files for tests; TestFolder's methods turn a name into a path with File()
 * and pass it to the free functions.
 */
#include "tests/support/test_folder.h"

#include <cstdio>
#include <stdexcept>

// Creation, removal and attributes are the platform's (test_folder_posix.cpp,
// win32/test_folder_win32.cpp); the file bytes go through the C library.

namespace test_support {

void WriteBytes(const std::string& path, std::string_view bytes) {
  // Binary mode keeps "\n" from becoming "\r\n" on Windows; an existing file is emptied first.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string ReadBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened yields this text rather than an exception, while an empty file
  // yields "".
  if (!file) return "<missing>";
  std::string bytes;
  // 100000 bytes arrive as 65536, then 34464; the next read returns 0 and ends the loop.
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

}  // namespace test_support

void TestFolder::Write(std::string_view name, std::string_view bytes) const { test_support::WriteBytes(File(name), bytes); }

std::string TestFolder::Read(std::string_view name) const { return test_support::ReadBytes(File(name)); }
