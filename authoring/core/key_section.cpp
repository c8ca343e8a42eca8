#include "authoring/core/key_section.h"

namespace {

void AppendLine(std::string& out, std::string_view key, std::string_view text = {}) {
  out.append(key);
  out.append(text);
  out.append("\r\n");
}

}  // namespace

void AppendKeySection(std::string& out, const TitleBlock& titleBlock, const ExchangeTable& table) {
  AppendLine(out, kTitleKey, titleBlock.title.View());
  AppendLine(out, kComment1Key, titleBlock.comment1.View());
  AppendLine(out, kComment2Key, titleBlock.comment2.View());
  AppendLine(out, kCreatorKey, titleBlock.creator.View());
  const int items = CountNamedItems(table);
  for (int i = 0; i < items; ++i) {
    const ExchangeItem& item = table.items[i];
    AppendLine(out, kNameKey, item.name.View());
    const int pairs = CountUsedPairs(item);
    for (int j = 0; j < pairs; ++j) {
      AppendLine(out, kOldNameKey, item.oldNames[j].View());
      AppendLine(out, kNewNameKey, item.newNames[j].View());
      AppendLine(out, kPairEndKey);
    }
    AppendLine(out, kItemEndKey);
  }
}

void KeySectionReader::ReadLine(std::string_view line) {
  if (line.size() < 4) return;
  const std::string_view key = line.substr(0, 4);
  const std::string_view text = line.substr(4);
  const bool inTable = item_ < kMaxItems;
  const bool inItem = inTable && pair_ < kMaxPairs;
  if (key == kTitleKey) titleBlock_.title.Store(text);
  else if (key == kComment1Key) titleBlock_.comment1.Store(text);
  else if (key == kComment2Key) titleBlock_.comment2.Store(text);
  else if (key == kCreatorKey) titleBlock_.creator.Store(text);
  else if (key == kItemEndKey) { if (inTable) ++item_; pair_ = 0; }
  else if (key == kPairEndKey) { if (inItem) ++pair_; }
  else if (key == kNameKey) { if (inTable) table_.items[item_].name.Store(text); }
  else if (key == kOldNameKey) { if (inItem) table_.items[item_].oldNames[pair_].Store(text); }
  else if (key == kNewNameKey) { if (inItem) table_.items[item_].newNames[pair_].Store(text); }
}
