// The exchange items of both programs: one record, which the authoring tool
// edits and writes into the description and the applier reads from it
// (common/description_text.h).
#pragma once

#include <array>
#include <cstddef>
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

// The records are their texts' bytes in that order, then the count: a text
// is its 256 bytes, an item 201 texts and its count, the table 100 items
// (about 5 MB, which is why neither program's table lives on a stack).
static_assert(sizeof(Text256) == 256, "a text is its bytes alone");
static_assert(offsetof(ExchangeItem, oldNames) == sizeof(Text256), "the old names follow the name");
static_assert(offsetof(ExchangeItem, newNames) == sizeof(Text256) * (1 + kMaxPairs), "then the new names");
static_assert(offsetof(ExchangeItem, pairCount) == sizeof(Text256) * (1 + 2 * kMaxPairs), "then the count");
static_assert(sizeof(ExchangeItem) == sizeof(Text256) * (1 + 2 * kMaxPairs) + sizeof(std::int32_t),
              "and nothing after it");
static_assert(sizeof(ExchangeTable) == sizeof(ExchangeItem) * kMaxItems, "the items, without padding");

// Used pairs end at the first pair whose two names are both empty. Every
// writer goes through these (used items: CountNamedItems).
int CountUsedPairs(const ExchangeItem& item);
bool IsPairEmpty(const ExchangeItem& item, int pair);
