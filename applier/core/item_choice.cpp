/*
 * Turns the item choice's text into a record index, checking the picked record before scanning the
 * table.
 */
#include "applier/core/item_choice.h"

namespace applier {

int FindChosenItem(const ExchangeTable& table, int itemCount, std::string_view text, int pickedRecord) {
  // Keeps both the picked index and the scan inside the array.
  if (itemCount > kMaxItems) itemCount = kMaxItems;
  if (pickedRecord >= 0 && pickedRecord < itemCount && table.items[pickedRecord].name.View() == text)
    return pickedRecord;
  for (int i = 0; i < itemCount; ++i)
    if (table.items[i].name.View() == text) return i;
  return -1;
}

}  // namespace applier
