// The suffix array against a plain sort of the suffixes, on strings that
// exercise the recursion (repeats, runs, small and full alphabets).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "delta/core/suffix_array.h"
#include "tests/delta/delta_test_support.h"

namespace {

std::vector<std::int32_t> SlowSuffixArray(const std::vector<std::uint8_t>& s) {
  std::vector<std::int32_t> sa(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) sa[i] = static_cast<std::int32_t>(i);
  std::sort(sa.begin(), sa.end(), [&](std::int32_t a, std::int32_t b) {
    return std::lexicographical_compare(s.begin() + a, s.end(), s.begin() + b, s.end());
  });
  return sa;
}

std::vector<std::uint8_t> FromText(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SuffixArray, MatchesAPlainSortOfEverySuffix) {
  std::vector<std::vector<std::uint8_t>> inputs = {
      FromText("a"),
      FromText("banana"),
      FromText("mississippi"),
      FromText("abracadabraabracadabra"),
      std::vector<std::uint8_t>(1000, 0x5C),
      FromText("表示表示ソフトソフト予定予定\\\\"),
      delta_test::RandomBytes(5000, 1),
      delta_test::TextBytes(20000, 2),
      delta_test::CodeWithCalls(20000, 3),
  };
  // Periodic strings of every small period: deep recursion.
  for (std::size_t period = 1; period <= 7; ++period) {
    std::vector<std::uint8_t> s;
    for (std::size_t i = 0; i < 3000; ++i) s.push_back(static_cast<std::uint8_t>('a' + (i % period) % 3));
    inputs.push_back(s);
  }
  for (const auto& input : inputs) {
    std::vector<std::int32_t> sa(input.size());
    delta::BuildSuffixArray(input.data(), static_cast<std::int32_t>(input.size()), sa.data());
    EXPECT_EQ(sa, SlowSuffixArray(input)) << "input of " << input.size() << " bytes";
  }
}

}  // namespace
