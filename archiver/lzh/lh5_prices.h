// The bit prices the parse weighs literals and matches by: from a block's
// codes, from symbol counts, or a first rough guess from the bytes alone.
// Internal to the encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archiver/lzh/lh5_block.h"

namespace lzh {

constexpr std::uint32_t kLh5PriceUnit = 16;  // prices are in sixteenths of a bit

// Bits per literal/length symbol and per position symbol (extra bits
// included), in sixteenths.
struct Lh5Prices {
  std::uint32_t code[kLh5CodeCount];
  std::uint32_t position[kMaxPositionCount];
};

// The code lengths of a block's codes; a symbol a code lacks is priced a
// little above its longest code, so that a later parse can still choose it.
void PricesOfCode(const Lh5BlockCode& code, Lh5Prices& prices);

// The information content of each symbol's share of the counts.
void PricesOfFrequencies(const Lh5Frequencies& freq, Lh5Prices& prices);

// Before any parse: literals by how often each byte occurs, lengths and
// positions by a rough guess.
void FirstPrices(const std::uint8_t* data, std::size_t size, Lh5Prices& prices);

}  // namespace lzh
