// The project's Windows paths as host paths: any bytes as a path of a
// listed file, a drive mapped. A mapped path becomes the drive's folder and
// UTF-8 names: no backslash is left in it, whatever trail bytes it held.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/cli/project_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::vector<DriveMapping> drives = {{'W', "/w"}};
  std::string host, error;
  if (HostPathOfProjectPath(path, drives, false, host, error)) {
    if (host.rfind("/w", 0) != 0 || host.find('\\') != std::string::npos) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
