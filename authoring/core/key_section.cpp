#include "authoring/core/key_section.h"

namespace {

void AppendLine(std::string& out, std::string_view key, std::string_view text = {}) {
  out.append(key);
  out.append(text);
  out.append("\r\n");
}

}  // namespace

void AppendKeySection(std::string& out, const TitleBlock& titleBlock, const ExchangeTable& table) {
  AppendLine(out, "TIT=", titleBlock.title.View());
  AppendLine(out, "CM1=", titleBlock.comment1.View());
  AppendLine(out, "CM2=", titleBlock.comment2.View());
  AppendLine(out, "CRA=", titleBlock.creator.View());
  const int items = CountUsedItems(table);
  for (int i = 0; i < items; ++i) {
    const ExchangeItem& item = table.items[i];
    AppendLine(out, "NAM=", item.name.View());
    const int pairs = CountUsedPairs(item);
    for (int j = 0; j < pairs; ++j) {
      AppendLine(out, "MOT=", item.oldNames[j].View());
      AppendLine(out, "NEW=", item.newNames[j].View());
      AppendLine(out, "FEND");
    }
    AppendLine(out, "NEND");
  }
}

void KeySectionReader::ReadLine(std::string_view line) {
  if (line.size() < 4) return;
  const std::string_view key = line.substr(0, 4);
  const std::string_view text = line.substr(4);
  const bool inTable = item_ < kMaxItems;
  const bool inItem = inTable && pair_ < kMaxPairs;
  if (key == "TIT=") titleBlock_.title.Store(text);
  else if (key == "CM1=") titleBlock_.comment1.Store(text);
  else if (key == "CM2=") titleBlock_.comment2.Store(text);
  else if (key == "CRA=") titleBlock_.creator.Store(text);
  else if (key == "NEND") { if (inTable) ++item_; pair_ = 0; }
  else if (key == "FEND") { if (inItem) ++pair_; }
  else if (key == "NAM=") { if (inTable) table_.items[item_].name.Store(text); }
  else if (key == "MOT=") { if (inItem) table_.items[item_].oldNames[pair_].Store(text); }
  else if (key == "NEW=") { if (inItem) table_.items[item_].newNames[pair_].Store(text); }
}
