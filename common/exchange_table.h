// The exchange items of both programs: one record, which the authoring tool
// edits and writes into the description and the applier reads from it
// (common/description_text.h).
#pragma once

#include <array>
#include <cstdint>

#include "common/description_format.h"
#include "common/fixed_text.h"

// An item: its name and its pairs, each an old name and a new name.
struct ExchangeItem {
  Text256 name;
  std::array<Text256, kMaxPairs> oldNames;
  std::array<Text256, kMaxPairs> newNames;
  // The pairs a reader saw closed by "FEND" before the item's "NEND": what
  // the applier applies. The authoring tool's pairs are the used ones
  // (CountUsedPairs), whatever this says.
  std::int32_t pairCount = 0;
};

struct ExchangeTable {
  std::array<ExchangeItem, kMaxItems> items;
};

// Used pairs end at the first pair whose two names are both empty. Every
// writer goes through these (used items: CountNamedItems).
int CountUsedPairs(const ExchangeItem& item);
bool IsPairEmpty(const ExchangeItem& item, int pair);
