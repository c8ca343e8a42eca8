// A fresh folder per test, removed at the end, on either platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const;  // path of a file inside
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  void MakeFolder(std::string_view name) const;
  void MakeReadOnly(std::string_view name) const;
  // Names of the entries inside (or inside its folder `inner`), sorted,
  // without "." and "..".
  std::vector<std::string> Names(std::string_view inner = {}) const;
  char Separator() const;

 private:
  std::string path_;
};

namespace test_support {

// A file's bytes through the C library, on either platform: "<missing>"
// when it cannot be opened; the write throws when it cannot be made.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// A system handle of the file, opened for reading (a descriptor, or a
// Windows HANDLE), as FileHandle holds one; and whether such a handle is
// still open.
std::intptr_t OpenNativeHandle(const std::string& path);
bool IsNativeHandleOpen(std::intptr_t native);

}  // namespace test_support

#ifdef _WIN32
// A file kept open by another process for as long as this lives, with the
// given access and share mode: a suspended copy of the test program holds
// the handle and is ended with it.
class FileHeldElsewhere {
 public:
  FileHeldElsewhere(const std::string& path, unsigned long access, unsigned long share);
  ~FileHeldElsewhere();
  FileHeldElsewhere(const FileHeldElsewhere&) = delete;
  FileHeldElsewhere& operator=(const FileHeldElsewhere&) = delete;
  bool Held() const { return held_; }

 private:
  void* process_ = nullptr;
  bool held_ = false;
};
#endif
