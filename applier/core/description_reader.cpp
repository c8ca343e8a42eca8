#include "applier/core/description_reader.h"

#include <algorithm>
#include <cstring>

namespace applier {

namespace {

// A line is matched by its first four bytes; whatever follows a key is its value.
bool HasKey(std::string_view line, const char (&key)[5]) {
  return line.size() >= 4 && std::memcmp(line.data(), key, 4) == 0;
}

struct ParseCounters {
  int item = 0;
  int pair = 0;
};

void StoreLine(std::string_view line, ParseCounters& at, TitleBlock& titles, ExchangeTable& table) {
  // Values longer than a field are cut to its 255 bytes, never written past it.
  const std::string_view value = line.size() > 4 ? std::string_view(line.data() + 4, line.size() - 4) : std::string_view();
  ExchangeItem& record = table.items[at.item];
  // Pair lines beyond the record's 100 pairs are skipped: only a hand-made
  // file has them, and they have nowhere to go.
  const bool pairFits = at.pair < kMaxPairs;

  if (HasKey(line, kTitleKey)) titles.title.Store(value);
  if (HasKey(line, kComment1Key)) titles.comment1.Store(value);
  if (HasKey(line, kComment2Key)) titles.comment2.Store(value);
  if (HasKey(line, kCreatorKey)) titles.creator.Store(value);
  if (HasKey(line, kNameKey)) record.name.Store(value);
  if (HasKey(line, kOldNameKey) && pairFits) record.oldNames[at.pair].Store(value);
  if (HasKey(line, kNewNameKey) && pairFits) record.newNames[at.pair].Store(value);
  if (HasKey(line, kPairEndKey) && pairFits) ++at.pair;
  if (HasKey(line, kItemEndKey)) {
    record.pairCount = at.pair;
    ++at.item;
    at.pair = 0;
  }
}

}  // namespace

void LoadRawText(std::string_view bytes, RawText& raw) {
  raw.fill(0);
  const std::size_t size = std::min<std::size_t>(bytes.size(), kDescriptionReadLimit);
  if (size) std::memcpy(raw.data(), bytes.data(), size);
}

void ParseDescriptionText(const RawText& raw, TitleBlock& titles, ExchangeTable& table) {
  ParseCounters at;
  std::size_t position = 0;
  while (at.item < kMaxItems && position < raw.size() && raw[position] != 0) {
    // A line runs to its CR; a last line cut by the read limit ends at the
    // first zero byte and is still matched.
    std::size_t end = position;
    while (end < raw.size() && raw[end] != 0 && raw[end] != '\r') ++end;
    StoreLine(std::string_view(raw.data() + position, end - position), at, titles, table);
    position = end;
    if (position < raw.size() && raw[position] == '\r') ++position;
    if (position < raw.size() && raw[position] == '\n') ++position;
  }
}

}  // namespace applier
