// Hand-made -lh5- bit streams for the tests: bits most significant first, and
// blocks whose codes have one symbol each.
#pragma once

#include <cstdint>
#include <vector>

namespace lzh_test {

// Writes bits most significant first, as the static-Huffman methods read them.
class BitWriter {
 public:
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bit_ == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> bit_);
      bit_ = (bit_ + 1) & 7;
    }
  }
  // A block whose three codes each have one symbol, sent in no bits: every
  // symbol of the block is `symbol`, and every match has distance code
  // `distance`.
  void SingleSymbolBlock(std::uint32_t symbols, std::uint32_t symbol, std::uint32_t distance, int distanceBits = 4) {
    Put(symbols, 16);
    Put(0, 5);  // the length code: one symbol...
    Put(0, 5);  // ...symbol 0
    Put(0, 9);
    Put(symbol, 9);
    Put(0, distanceBits);
    Put(distance, distanceBits);
  }
  std::vector<std::uint8_t> bytes;

 private:
  int bit_ = 0;
};

}  // namespace lzh_test
