#include "archiver/lzh/lh5_prices.h"

#include <algorithm>
#include <cmath>

namespace lzh {
namespace {

// Position symbol p > 1 is followed by p - 1 extra bits.
int ExtraBits(int positionSymbol) { return positionSymbol > 1 ? positionSymbol - 1 : 0; }

// Prices from a block's codes. A symbol the code lacks is priced a little
// above its longest code, so a later parse can still choose it.
template <std::size_t N>
void PricesOfLengths(const std::uint8_t (&lengths)[N], int single, std::uint32_t* out) {
  if (single >= 0) {
    for (std::size_t i = 0; i < N; ++i) out[i] = 8 * kLh5PriceUnit;
    out[single] = kLh5PriceUnit;
    return;
  }
  std::uint32_t longest = 0;
  for (std::size_t i = 0; i < N; ++i) longest = std::max<std::uint32_t>(longest, lengths[i]);
  for (std::size_t i = 0; i < N; ++i) out[i] = (lengths[i] ? lengths[i] : longest + 2) * kLh5PriceUnit;
}

// Prices from symbol counts: the information content, -log2 of each share.
template <std::size_t N>
void PricesOfCounts(const std::uint32_t (&count)[N], std::uint32_t* out) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < N; ++i) total += count[i];
  const double all = static_cast<double>(total) + 1.0;
  const double unused = std::log2(all) + 2.0;
  for (std::size_t i = 0; i < N; ++i) {
    const double bits = count[i] ? std::max(1.0, std::log2(all / count[i])) : unused;
    out[i] = static_cast<std::uint32_t>(bits * kLh5PriceUnit + 0.5);
  }
}

}  // namespace

void PricesOfCode(const Lh5BlockCode& code, Lh5Prices& prices) {
  PricesOfLengths(code.codeLength, code.singleCode, prices.code);
  PricesOfLengths(code.positionLength, code.singlePosition, prices.position);
  for (int p = 0; p < kMaxPositionCount; ++p) {
    prices.position[p] += static_cast<std::uint32_t>(ExtraBits(p)) * kLh5PriceUnit;
  }
}

void PricesOfFrequencies(const Lh5Frequencies& freq, Lh5Prices& prices) {
  PricesOfCounts(freq.code, prices.code);
  PricesOfCounts(freq.position, prices.position);
  for (int p = 0; p < kMaxPositionCount; ++p) {
    prices.position[p] += static_cast<std::uint32_t>(ExtraBits(p)) * kLh5PriceUnit;
  }
}

// Before any parse: literals by how often each byte occurs, lengths and
// positions by a rough guess.
void FirstPrices(const std::uint8_t* data, std::size_t size, Lh5Prices& prices) {
  std::uint32_t count[256] = {};
  for (std::size_t i = 0; i < size; ++i) ++count[data[i]];
  for (int c = 0; c < 256; ++c) {
    std::uint32_t bits = 1;
    while (bits < 12 && (static_cast<std::uint64_t>(count[c]) << bits) < size) ++bits;
    prices.code[c] = bits * kLh5PriceUnit;
  }
  for (int l = kLh5MinMatch; l <= kLh5MaxMatch; ++l) {
    const std::uint32_t bits = l < 8 ? 5 + static_cast<std::uint32_t>(l - kLh5MinMatch) / 2 : 10;
    prices.code[256 + l - kLh5MinMatch] = bits * kLh5PriceUnit;
  }
  for (int p = 0; p < kMaxPositionCount; ++p) {
    prices.position[p] = (4 + static_cast<std::uint32_t>(ExtraBits(p))) * kLh5PriceUnit;
  }
}

}  // namespace lzh
