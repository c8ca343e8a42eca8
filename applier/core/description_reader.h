// Parses the bytes of "Tarvelmond.txt" into the applier's title block and
// exchange table. The file itself is read by the platform layer.
#pragma once

#include <string_view>

#include "applier/core/applier_tables.h"

namespace applier {

// At most the first 5000 bytes into raw, zero bytes after them.
void LoadRawText(std::string_view bytes, RawText& raw);
// Runs once, on the zero tables of a fresh start: the one reader of the
// description (ReadKeySection, common/description_text.h) with the
// applier's lines.
void ParseDescriptionText(const RawText& raw, TitleBlock& titles, ExchangeTable& table);

}  // namespace applier
