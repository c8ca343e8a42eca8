// TestFolder natively: below /tmp, removed with std::filesystem.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "tests/support/test_folder.h"

// mkdtemp writes its unique suffix over the six X's, so the name has to be a writable array, and
// it makes the folder in the same call.
TestFolder::TestFolder() {
  char name[] = "/tmp/tarvelmond-test-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
  path_ = name;
}

// Passing an error_code makes a failed removal end quietly instead of throwing out of the
// destructor.
TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TestFolder::File(std::string_view name) const { return path_ + '/' + std::string(name); }

void TestFolder::MakeFolder(std::string_view name) const { mkdir(File(name).c_str(), 0755); }

void TestFolder::MakeReadOnly(std::string_view name) const { chmod(File(name).c_str(), 0444); }

char TestFolder::Separator() const { return '/'; }

// A folder that cannot be opened gives an empty list, just like an empty one. The sort is needed
// because readdir promises no order.
std::vector<std::string> TestFolder::Names(std::string_view inner) const {
  const std::string folder = inner.empty() ? path_ : File(inner);
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace test_support {

std::intptr_t OpenNativeHandle(const std::string& path) { return open(path.c_str(), O_RDONLY); }
bool IsNativeHandleOpen(std::intptr_t native) { return fcntl(static_cast<int>(native), F_GETFD) != -1; }

}  // namespace test_support
