// A fresh folder per test, removed at the end, on either platform.
#pragma once

#include <string>
#include <string_view>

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

 private:
  std::string path_;
};
