// The description file that the authoring tool writes and the applier reads:
// its name, its keys, its limits and the title block. The project file uses
// the same keys. Both programs keep their items in one record
// (exchange_table.h), written and read by description_text.h.
#pragma once

#include "common/title_block.h"

inline constexpr const char* kDescriptionFileName = "Tarvelmond.txt";

constexpr int kMaxItems = 100;
constexpr int kMaxPairs = 100;               // pairs of one item
constexpr int kDescriptionReadLimit = 5000;  // bytes of the file the applier reads

// Every line begins with one of these four-byte keys; a value follows the
// first five. Lines end in CR LF.
inline constexpr char kTitleKey[] = "TIT=";
inline constexpr char kComment1Key[] = "CM1=";
inline constexpr char kComment2Key[] = "CM2=";
inline constexpr char kCreatorKey[] = "CRA=";
inline constexpr char kNameKey[] = "NAM=";      // opens an item
inline constexpr char kOldNameKey[] = "MOT=";
inline constexpr char kNewNameKey[] = "NEW=";
inline constexpr char kPairEndKey[] = "FEND";   // closes a pair
inline constexpr char kItemEndKey[] = "NEND";   // closes an item

// The used items of either program's table: they end at the first empty
// name, and there are never more than kMaxItems.
template <class Table>
int CountNamedItems(const Table& table) {
  int count = 0;
  while (count < kMaxItems && !table.items[count].name.Empty()) ++count;
  return count;
}
