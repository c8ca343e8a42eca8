// Length-limited Huffman code lengths and the canonical codes that the -lh5-
// block format implies (shorter codes first, ties by symbol order).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lzh {

// Optimal code lengths of at most maxLength bits for the given frequencies
// (package-merge). Unused symbols get 0. With one used symbol it gets 0 too:
// a block stores such a tree as that symbol alone, coded in no bits.
void BuildCodeLengths(const std::uint32_t* freq, std::size_t count, int maxLength, std::uint8_t* lengths);

// Canonical codes for the lengths (MSB first when written).
void BuildCanonicalCodes(const std::uint8_t* lengths, std::size_t count, std::uint16_t* codes);

}  // namespace lzh
