#include "applier/core/package_paths.h"

#include "common/path_text.h"

namespace applier {

bool JoinStartFolder(std::string_view startFolder, std::string_view name, Text256& path) {
  // Cleared before the checks, so a refused name leaves no earlier path behind.
  path.Clear();
  if (startFolder.empty() || !IsPlainFileName(name)) return false;
  return JoinPath(startFolder, name, path);
}

void ListExtractedNames(const ExchangeTable& table, int itemCount, FunctionRef<void(std::string_view name)> name) {
  if (itemCount > kMaxItems) itemCount = kMaxItems;
  for (int i = 0; i < itemCount; ++i) {
    const ExchangeItem& item = table.items[i];
    const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
    for (int j = 0; j < pairs; ++j)
      if (IsPlainFileName(item.newNames[j].View())) name(item.newNames[j].View());
  }
  name(kDescriptionFileName);
}

void ListExtractedFiles(const ExchangeTable& table, int itemCount, std::string_view startFolder,
                        FunctionRef<void(const Text256& path)> file) {
  Text256 path;
  const auto join = [&](std::string_view name) {
    if (JoinStartFolder(startFolder, name, path)) file(path);
  };
  ListExtractedNames(table, itemCount, join);
}

}  // namespace applier
