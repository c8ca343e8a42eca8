#include "common/description_text.h"

namespace {

constexpr std::size_t kKeyBytes = 4;
// A line at its longest: the key, a whole 256-byte text and CR LF.
constexpr std::size_t kMaxLineBytes = kKeyBytes + Text256::Size() + 2;
// How far ahead of the written bytes the text is sized (and so zero-filled).
constexpr std::size_t kAheadBytes = 0x10000;

// Calls line(key, text) for every line of the key section, in file order;
// text is null for the two end lines.
template <typename Line>
void ForEachKeyLine(const TitleBlock& titleBlock, const ExchangeTable& table, Line&& line) {
  line(kTitleKey, &titleBlock.title);
  line(kComment1Key, &titleBlock.comment1);
  line(kComment2Key, &titleBlock.comment2);
  line(kCreatorKey, &titleBlock.creator);
  const int items = CountNamedItems(table);
  for (int i = 0; i < items; ++i) {
    const ExchangeItem& item = table.items[i];
    line(kNameKey, &item.name);
    const int pairs = CountUsedPairs(item);
    for (int j = 0; j < pairs; ++j) {
      line(kOldNameKey, &item.oldNames[j]);
      line(kNewNameKey, &item.newNames[j]);
      line(kPairEndKey, nullptr);
    }
    line(kItemEndKey, nullptr);
  }
}

}  // namespace

std::size_t KeySectionMaxSize(const TitleBlock& titleBlock, const ExchangeTable& table) {
  std::size_t lines = 0;
  ForEachKeyLine(titleBlock, table, [&](const char*, const Text256*) { ++lines; });
  return lines * kMaxLineBytes;
}

void AppendKeySection(std::string& out, const TitleBlock& titleBlock, const ExchangeTable& table) {
  // A full table has some 30,000 lines: each is written through a cursor
  // into room made ahead of it, a text copied up to its zero byte in the
  // same pass that finds its length. Appending piece by piece took most of
  // a save's time.
  std::size_t used = out.size();
  ForEachKeyLine(titleBlock, table, [&](const char* key, const Text256* text) {
    if (out.size() - used < kMaxLineBytes) {
      // Within the room a writer reserved when a line still fits there.
      std::size_t room = used + kMaxLineBytes + kAheadBytes;
      if (room > out.capacity() && used + kMaxLineBytes <= out.capacity()) room = out.capacity();
      out.resize(room);
    }
    char* const start = &out[used];
    char* cursor = start;
    for (std::size_t k = 0; k < kKeyBytes; ++k) *cursor++ = key[k];
    if (text) {
      const char* from = text->CStr();
      for (std::size_t n = 0; n < Text256::kCapacity + 1 && from[n] != 0; ++n) *cursor++ = from[n];
    }
    *cursor++ = '\r';
    *cursor++ = '\n';
    used += static_cast<std::size_t>(cursor - start);
  });
  out.resize(used);
}
