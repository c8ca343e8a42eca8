// TestFolder natively: below /tmp, removed with std::filesystem.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/test_folder.h"

TestFolder::TestFolder() {
  char name[] = "/tmp/tarvelmond-test-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
  path_ = name;
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TestFolder::File(std::string_view name) const { return path_ + '/' + std::string(name); }

void TestFolder::MakeFolder(std::string_view name) const { mkdir(File(name).c_str(), 0755); }

void TestFolder::MakeReadOnly(std::string_view name) const { chmod(File(name).c_str(), 0444); }
