// Reads "Tarvelmond.txt" into the applier's title block and exchange table.
#pragma once

#include <cstddef>
#include <string_view>

#include "applier/core/applier_tables.h"

namespace applier {

// Reads the first 5000 bytes of "Tarvelmond.txt" in the current folder into
// raw and parses them into titles and table. Runs once, on the zero tables
// of a fresh start; says nothing when there is no file (raw then starts
// with a zero byte).
void ReadDescriptionFile(RawText& raw, TitleBlock& titles, ExchangeTable& table);

// At most the first 5000 bytes of "Tarvelmond.txt" in the current folder
// into raw, zero bytes after them; returns their number, 0 when the file is
// missing or cannot be opened. On Windows the file is opened with share
// mode 0 for a sequential read.
std::size_t ReadDescriptionBytes(RawText& raw);

// The two halves of the reader.
// LoadRawText keeps at most 5000 bytes and zero-fills the rest.
void LoadRawText(std::string_view bytes, RawText& raw);
void ParseDescriptionText(const RawText& raw, TitleBlock& titles, ExchangeTable& table);

}  // namespace applier
