// The host's parts that are the same on every platform, over its files.
#include "authoring/cli/host_files.h"

#include <algorithm>

std::optional<std::string> ReadHostFile(const std::string& path, std::size_t maxBytes, std::string& error) {
  InputFile file;
  if (!file.Open(path, error)) return std::nullopt;
  if (file.Facts().attributes & kAttributeDirectory) {
    error = "フォルダです";
    return std::nullopt;
  }
  std::string bytes;
  std::vector<std::uint8_t> chunk(64 * 1024);
  // Stops at maxBytes without an error, so a caller that must notice a longer file asks for one
  // byte more than its limit, as the build does for the project. A read of 0 bytes means the end.
  while (bytes.size() < maxBytes) {
    const std::size_t got = file.Read(chunk.data(), std::min(chunk.size(), maxBytes - bytes.size()));
    if (file.Failed()) {
      error = file.Error();
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  return bytes;
}
