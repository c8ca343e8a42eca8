// Which record the item choice applies.
#pragma once

#include <string_view>

#include "applier/core/applier_tables.h"

namespace applier {

// The record whose name equals the text exactly (byte for byte). When the
// user picked a list entry (pickedRecord >= 0) and its name still equals the
// text, that very record wins even among equal names; otherwise the first
// equal name in table order. -1 when no name of the first itemCount records
// equals the text.
int FindChosenItem(const ExchangeTable& table, int itemCount, std::string_view text, int pickedRecord);

}  // namespace applier
