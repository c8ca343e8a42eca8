// The reader of common/description_text.h, apart from the writer: the
// applier links only this one (the writer's std::string would bring the C++
// library's string code into it).
#include "common/description_text.h"

namespace {

class KeyLineReader {
 public:
  KeyLineReader(TitleBlock& titleBlock, ExchangeTable& table) : titleBlock_(titleBlock), table_(table) {}
  void ReadLine(std::string_view line);
  bool Full() const { return item_ >= kMaxItems; }

 private:
  TitleBlock& titleBlock_;
  ExchangeTable& table_;
  int item_ = 0;
  int pair_ = 0;
};

// The 4-byte key of a line against one of the format's (its length known
// at compile time, not measured at run time).
template <std::size_t N>
bool KeyIs(std::string_view key, const char (&known)[N]) {
  return key == std::string_view(known, N - 1);
}

void KeyLineReader::ReadLine(std::string_view line) {
  if (line.size() < 4) return;
  // No substr: its out-of-range throw would pull the C++ library's
  // exceptions into the applier.
  const std::string_view key(line.data(), 4);
  const std::string_view text(line.data() + 4, line.size() - 4);
  const bool inTable = item_ < kMaxItems;
  const bool inItem = inTable && pair_ < kMaxPairs;
  if (KeyIs(key, kTitleKey)) titleBlock_.title.Store(text);
  else if (KeyIs(key, kComment1Key)) titleBlock_.comment1.Store(text);
  else if (KeyIs(key, kComment2Key)) titleBlock_.comment2.Store(text);
  else if (KeyIs(key, kCreatorKey)) titleBlock_.creator.Store(text);
  else if (KeyIs(key, kItemEndKey)) {
    if (inTable) table_.items[item_++].pairCount = pair_;
    pair_ = 0;
  }
  else if (KeyIs(key, kPairEndKey)) { if (inItem) ++pair_; }
  else if (KeyIs(key, kNameKey)) { if (inTable) table_.items[item_].name.Store(text); }
  else if (KeyIs(key, kOldNameKey)) { if (inItem) table_.items[item_].oldNames[pair_].Store(text); }
  else if (KeyIs(key, kNewNameKey)) { if (inItem) table_.items[item_].newNames[pair_].Store(text); }
}

}  // namespace

void ReadKeySection(std::string_view text, DescriptionLines lines, TitleBlock& titleBlock, ExchangeTable& table) {
  KeyLineReader reader(titleBlock, table);
  std::size_t position = 0;
  if (lines == DescriptionLines::kApplier) {
    while (!reader.Full() && position < text.size() && text[position] != 0) {
      std::size_t end = position;
      while (end < text.size() && text[end] != 0 && text[end] != '\r') ++end;
      reader.ReadLine(std::string_view(text.data() + position, end - position));
      position = end;
      if (position < text.size() && text[position] == '\r') ++position;
      if (position < text.size() && text[position] == '\n') ++position;
    }
    return;
  }
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line(text.data() + position, end - position);
    if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;  // the key section ends at the first empty line
    reader.ReadLine(line);
    position = end + 1;
  }
}
