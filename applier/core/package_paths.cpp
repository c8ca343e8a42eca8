#include "applier/core/package_paths.h"

#include "common/path_text.h"

namespace applier {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte932(c)) {
      ++i;  // a trail byte 0x5C is part of a character, not a separator
    } else if (c == '\\' || c == '/' || c == ':') {
      return false;
    }
  }
  return true;
}

bool JoinStartFolder(std::string_view startFolder, std::string_view name, Text256& path) {
  path.Clear();
  if (startFolder.empty() || !IsPlainFileName(name)) return false;
  const std::string joined = JoinPath(startFolder, name);
  if (joined.size() > Text256::kCapacity) return false;
  path.Store(joined);
  return true;
}

std::vector<Text256> ListExtractedFiles(const ExchangeTable& table, int itemCount, std::string_view startFolder) {
  std::vector<Text256> files;
  if (itemCount > kMaxItems) itemCount = kMaxItems;
  Text256 path;
  for (int i = 0; i < itemCount; ++i) {
    const ExchangeItem& item = table.items[i];
    const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
    for (int j = 0; j < pairs; ++j)
      if (JoinStartFolder(startFolder, item.newNames[j].View(), path)) files.push_back(path);
  }
  if (JoinStartFolder(startFolder, kDescriptionFileName, path)) files.push_back(path);
  return files;
}

}  // namespace applier
