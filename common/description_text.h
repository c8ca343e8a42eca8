// The key lines of the description file, which the project file holds too:
// "TIT=", "CM1=", "CM2=", "CRA=", then each used item as "NAM=", its used
// pairs as "MOT=", "NEW=", "FEND", and "NEND". Every line ends in CR LF.
// One writer and one reader for both programs; the programs differ only in
// how they cut their text into lines (DescriptionLines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/exchange_table.h"
#include "common/title_block.h"

// Appends the key section to out.
void AppendKeySection(std::string& out, const TitleBlock& titleBlock, const ExchangeTable& table);

// At least the bytes AppendKeySection appends (every line counted at its
// longest), so a writer can reserve its text once.
std::size_t KeySectionMaxSize(const TitleBlock& titleBlock, const ExchangeTable& table);

// How a reader cuts its text into lines.
enum class DescriptionLines {
  // The applier's: a line runs to its CR (an LF right after the CR is
  // skipped) or to the first zero byte, where the text ends; reading stops
  // once the 100th item is closed.
  kApplier,
  // The project file's, as text-mode reading gives them: split at LF, a CR
  // right before the LF dropped, a last line without LF still counted;
  // the section ends at the first empty line.
  kProject,
};

// Reads the key lines of text into the title block and the table, which
// start empty: the first four bytes of a line name its key; "NEND" closes
// an item (its pairCount the pairs closed so far) and "FEND" a pair; lines
// that name no key are ignored, and values longer than a field are cut to
// it. Items and pairs beyond the 100th are ignored, never stored outside
// the table.
void ReadKeySection(std::string_view text, DescriptionLines lines, TitleBlock& titleBlock, ExchangeTable& table);
