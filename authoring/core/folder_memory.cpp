/*
 * Copies two model texts to and from one raw image by fixed offsets, so what follows a text's zero
 * byte is carried along too.
 */
#include "authoring/core/folder_memory.h"

#include <algorithm>
#include <cstring>

std::array<char, kFolderMemorySize> MakeFolderMemoryImage(const AuthoringModel& model) {
  std::array<char, kFolderMemorySize> image{};
  std::memcpy(image.data(), model.lastUsedFolder.Bytes().data(), 256);
  std::memcpy(image.data() + 256, model.projectPath.Bytes().data(), 256);
  return image;
}

void ApplyFolderMemoryImage(std::string_view bytes, AuthoringModel& model) {
  const std::size_t n = std::min(bytes.size(), kFolderMemorySize);
  std::memcpy(model.lastUsedFolder.Data(), bytes.data(), std::min<std::size_t>(n, 256));
  // A 300-byte input fills the folder with 256 bytes and overwrites only the path's first 44.
  if (n > 256) std::memcpy(model.projectPath.Data(), bytes.data() + 256, n - 256);
  model.lastUsedFolder.Terminate();
  model.projectPath.Terminate();
}
