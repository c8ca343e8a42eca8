// The parse against a plain reference: for the finder's matches and fixed
// prices it must reach the cheapest total a byte-by-byte dynamic program
// finds, with symbols that rebuild the data, and every relaxation width must
// give the same symbols.
#include "archiver/lzh/lh5_parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "lh5_test_inputs.h"

namespace {

using lzh::Lh5Match;
using lzh::Lh5Prices;
using lzh::Lh5Symbol;
using lzh_test::Bytes;

constexpr std::size_t kLongest = 4000;  // keeps the reference quick
constexpr std::uint32_t kOrigin = 2 * static_cast<std::uint32_t>(lzh::kLh5Window);

struct FoundMatches {
  std::vector<std::uint32_t> begin;
  std::vector<Lh5Match> matches;
};

FoundMatches FindAll(const Bytes& data) {
  lzh::Lh5MatchFinder finder(16, lzh::kLh5WindowBits);
  FoundMatches found;
  Lh5Match out[lzh::kLh5MaxMatch];
  for (std::size_t i = 0; i < data.size(); ++i) {
    found.begin.push_back(static_cast<std::uint32_t>(found.matches.size()));
    const std::size_t count = finder.Find(data.data() + i, kOrigin + static_cast<std::uint32_t>(i), data.size() - i, out);
    found.matches.insert(found.matches.end(), out, out + count);
  }
  found.begin.push_back(static_cast<std::uint32_t>(found.matches.size()));
  return found;
}

std::uint32_t PriceOf(const Lh5Symbol& s, const Lh5Prices& p) {
  return s.code < 256 ? p.code[s.code] : p.code[s.code] + p.position[lzh::PositionSymbol(s.distanceLess1)];
}

// The cheapest total by the definition: every length of every match, each at
// the nearest distance that reaches it, lengths cut at the end.
std::uint64_t ReferenceCheapest(const Bytes& data, std::size_t n, const FoundMatches& f, const Lh5Prices& p) {
  std::vector<std::uint64_t> cost(n + 1, UINT64_MAX);
  cost[0] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    cost[i + 1] = std::min(cost[i + 1], cost[i] + p.code[data[i]]);
    std::uint32_t k = f.begin[i];  // the nearest match reaching `length`
    for (std::size_t length = lzh::kLh5MinMatch; length <= std::min<std::size_t>(lzh::kLh5MaxMatch, n - i); ++length) {
      while (k < f.begin[i + 1] && f.matches[k].length < length) ++k;
      if (k == f.begin[i + 1]) break;
      const Lh5Match* nearest = &f.matches[k];
      const Lh5Symbol s{static_cast<std::uint16_t>(256 + length - lzh::kLh5MinMatch), nearest->distanceLess1};
      cost[i + length] = std::min(cost[i + length], cost[i] + PriceOf(s, p));
    }
  }
  return cost[n];
}

Lh5Prices RandomPrices(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::uint32_t> bits(1 * lzh::kLh5PriceUnit, 20 * lzh::kLh5PriceUnit);
  Lh5Prices p;
  for (auto& v : p.code) v = bits(random);
  for (auto& v : p.position) v = bits(random);
  return p;
}

Lh5Prices FlatPrices() {  // many equal totals: the ties must not break the widths' agreement
  Lh5Prices p;
  std::fill(std::begin(p.code), std::end(p.code), 8 * lzh::kLh5PriceUnit);
  std::fill(std::begin(p.position), std::end(p.position), 4 * lzh::kLh5PriceUnit);
  return p;
}

TEST(Lh5ParseTest, ReachesTheCheapestTotalWithSymbolsThatRebuildTheDataAtEveryWidth) {
  const Lh5Prices priceSets[] = {RandomPrices(1), FlatPrices()};
  for (const auto& input : lzh_test::EncoderInputs()) {
    const Bytes data(input.data.begin(), input.data.begin() + std::min(input.data.size(), kLongest));
    const FoundMatches found = FindAll(data);
    // The whole input, and its first half parsed with matches found over the
    // whole (so that lengths must be cut at the end).
    for (const std::size_t n : {data.size(), data.size() / 2}) {
      for (const Lh5Prices& p : priceSets) {
        SCOPED_TRACE(input.name + ", " + std::to_string(n) + " bytes");
        lzh::Lh5ParseWork work;
        std::vector<Lh5Symbol> four;
        std::vector<Lh5Symbol> eight = {Lh5Symbol{'k', 0}};  // appended after what is there
        lzh::ParseCheapest(data.data(), n, found.begin.data(), found.matches.data(), p, work, four,
                           lzh::Lh5ParseWidth::kFour);
        lzh::ParseCheapest(data.data(), n, found.begin.data(), found.matches.data(), p, work, eight,
                           lzh::Lh5ParseWidth::kEight);
        ASSERT_EQ(eight.front().code, 'k');
        eight.erase(eight.begin());
        EXPECT_EQ(four.size(), eight.size());
        EXPECT_TRUE(std::equal(four.begin(), four.end(), eight.begin(), eight.end(),
                               [](const Lh5Symbol& a, const Lh5Symbol& b) {
                                 return a.code == b.code && (a.code < 256 || a.distanceLess1 == b.distanceLess1);
                               }));
        std::uint64_t total = 0;
        std::size_t at = 0;
        for (const Lh5Symbol& s : four) {
          total += PriceOf(s, p);
          if (s.code < 256) {
            ASSERT_LT(at, n);
            ASSERT_EQ(s.code, data[at]);
            ++at;
            continue;
          }
          const std::size_t length = s.code - 256u + lzh::kLh5MinMatch;
          const std::size_t distance = s.distanceLess1 + 1u;
          ASSERT_LE(at + length, n);
          ASSERT_LE(distance, at);
          for (std::size_t k = 0; k < length; ++k) ASSERT_EQ(data[at + k], data[at + k - distance]);
          at += length;
        }
        EXPECT_EQ(at, n);
        EXPECT_EQ(total, ReferenceCheapest(data, n, found, p));
      }
    }
  }
}

TEST(Lh5ParseTest, EightWideRunsWhereTheProcessorHasIt) {
  // This machine's processors have it; the four-wide path is what runs
  // elsewhere, and the test above holds both to the same symbols.
#if defined(__x86_64__) || defined(__i386__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
#endif
  EXPECT_TRUE(lzh::Lh5CanParseEight());
}

}  // namespace
