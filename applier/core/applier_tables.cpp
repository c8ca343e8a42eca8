/*
 * Defines the one shared instance of each table and the state loop's start values.
 */
#include "applier/core/applier_tables.h"

namespace applier {

RawText g_rawText{};
TitleBlock g_titleBlock;
ExchangeTable g_exchangeTable;

Text256 g_startFolder;
std::int32_t g_applierState = kStateFinish;
std::int32_t g_itemCount = 0;
std::int32_t g_chosenItem = 0;

}  // namespace applier
