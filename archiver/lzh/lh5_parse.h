// The cheapest parse of a stretch of bytes under fixed bit prices: a forward
// dynamic program over the matches the finder gave each position. Internal to
// the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archiver/lzh/lh5_block.h"
#include "archiver/lzh/lh5_match_finder.h"
#include "archiver/lzh/lh5_prices.h"

namespace lzh {

// How many match lengths one step of the relaxation prices at once. The
// result is the same for every width. Eight needs AVX2: on a processor
// without it, eight (like best) means four.
enum class Lh5ParseWidth { kBest, kFour, kEight };

// Whether this processor runs the eight-wide relaxation.
bool Lh5CanParseEight();

// One thread's parse buffers, kept between parses.
struct Lh5ParseWork {
  std::vector<std::uint32_t> cost;
  std::vector<std::uint32_t> step;
};

// Appends to out the cheapest symbols for the n bytes at data under prices p.
// Position i's matches are matches[begin[i] .. begin[i + 1]), lengths growing
// (each at the nearest distance reaching it); lengths past n - i are not used.
void ParseCheapest(const std::uint8_t* data, std::size_t n, const std::uint32_t* begin, const Lh5Match* matches,
                   const Lh5Prices& p, Lh5ParseWork& work, std::vector<Lh5Symbol>& out,
                   Lh5ParseWidth width = Lh5ParseWidth::kBest);

}  // namespace lzh
