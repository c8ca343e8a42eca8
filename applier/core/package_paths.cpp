#include "applier/core/package_paths.h"

#include "common/path_text.h"

namespace applier {

bool JoinStartFolder(std::string_view startFolder, std::string_view name, Text256& path) {
  path.Clear();
  if (startFolder.empty() || !IsPlainFileName(name)) return false;
  return JoinPath(startFolder, name, path);
}

void ListExtractedFiles(const ExchangeTable& table, int itemCount, std::string_view startFolder,
                        FunctionRef<void(const Text256& path)> file) {
  if (itemCount > kMaxItems) itemCount = kMaxItems;
  Text256 path;
  for (int i = 0; i < itemCount; ++i) {
    const ExchangeItem& item = table.items[i];
    const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
    for (int j = 0; j < pairs; ++j)
      if (JoinStartFolder(startFolder, item.newNames[j].View(), path)) file(path);
  }
  if (JoinStartFolder(startFolder, kDescriptionFileName, path)) file(path);
}

}  // namespace applier
