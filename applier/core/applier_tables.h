// The applier's tables: the records of the description and the raw text
// they are read from. The Win32 layer's session owns them; the core is
// handed them.
#pragma once

#include <array>
#include <cstdint>

#include "common/fixed_text.h"
#include "common/description_format.h"

namespace applier {

constexpr int kRawTextSize = 10000;  // the read bytes are always followed by zeros

// The applier's record: name, the 100 new names, the 100 old names, then the
// number of pairs closed by "FEND" before the item's "NEND".
struct ExchangeItem {
  Text256 name;
  std::array<Text256, kMaxPairs> newNames;
  std::array<Text256, kMaxPairs> oldNames;
  std::int32_t pairCount = 0;
};

struct ExchangeTable {
  std::array<ExchangeItem, kMaxItems> items;
};

using RawText = std::array<char, kRawTextSize>;

// Which dialog the state loop runs next.
enum ApplierState : std::int32_t { kStateFinish = 0, kStateItemChoice = 1, kStateResults = 3 };

}  // namespace applier
