#include "common/exchange_table.h"

bool IsPairEmpty(const ExchangeItem& item, int pair) {
  return item.oldNames[pair].Empty() && item.newNames[pair].Empty();
}

int CountUsedPairs(const ExchangeItem& item) {
  int count = 0;
  while (count < kMaxPairs && !IsPairEmpty(item, count)) ++count;
  return count;
}
