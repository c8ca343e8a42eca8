#include "archiver/lzh/huffman_code.h"

#include <algorithm>
#include <vector>

namespace lzh {
namespace {

struct Node {
  std::uint64_t weight;
  std::int32_t left;  // a leaf's symbol when right < 0
  std::int32_t right;
};

void CountLeaves(const std::vector<Node>& nodes, std::int32_t index, std::uint8_t* lengths) {
  const Node& node = nodes[static_cast<std::size_t>(index)];
  if (node.right < 0) {
    ++lengths[node.left];
    return;
  }
  CountLeaves(nodes, node.left, lengths);
  CountLeaves(nodes, node.right, lengths);
}

// Package-merge: optimal under the length limit; used when plain Huffman
// exceeds it.
void LimitedCodeLengths(const std::uint32_t* freq, std::size_t count, int maxLength, std::uint8_t* lengths) {
  std::fill(lengths, lengths + count, std::uint8_t{0});
  std::vector<Node> nodes;
  std::vector<std::int32_t> leaves;
  for (std::size_t i = 0; i < count; ++i) {
    if (freq[i] == 0) continue;
    leaves.push_back(static_cast<std::int32_t>(nodes.size()));
    nodes.push_back({freq[i], static_cast<std::int32_t>(i), -1});
  }
  if (leaves.size() < 2) return;
  std::stable_sort(leaves.begin(), leaves.end(), [&](std::int32_t a, std::int32_t b) {
    return nodes[static_cast<std::size_t>(a)].weight < nodes[static_cast<std::size_t>(b)].weight;
  });
  // Package-merge: each level merges the leaves with the pairs of the level
  // below; the 2n-2 lightest items of the top level give the lengths.
  std::vector<std::int32_t> level = leaves;
  std::vector<std::int32_t> merged;
  for (int depth = 1; depth < maxLength; ++depth) {
    merged.clear();
    std::size_t leaf = 0;
    std::size_t pair = 0;
    while (leaf < leaves.size() || pair + 1 < level.size()) {
      const bool takePair =
          pair + 1 < level.size() &&
          (leaf == leaves.size() ||
           nodes[static_cast<std::size_t>(level[pair])].weight + nodes[static_cast<std::size_t>(level[pair + 1])].weight <
               nodes[static_cast<std::size_t>(leaves[leaf])].weight);
      if (takePair) {
        const std::uint64_t w =
            nodes[static_cast<std::size_t>(level[pair])].weight + nodes[static_cast<std::size_t>(level[pair + 1])].weight;
        merged.push_back(static_cast<std::int32_t>(nodes.size()));
        nodes.push_back({w, level[pair], level[pair + 1]});
        pair += 2;
      } else {
        merged.push_back(leaves[leaf++]);
      }
    }
    level.swap(merged);
  }
  const std::size_t take = 2 * leaves.size() - 2;
  for (std::size_t i = 0; i < take && i < level.size(); ++i) CountLeaves(nodes, level[i], lengths);
}

// Sorts keys of weight above, symbol below (the symbols in rising order as
// given). Large alphabets by the weight's bytes, least significant first,
// each pass stable: the same order as sorting the whole keys, in a few linear
// passes (these codes are built thousands of times a segment).
void SortByWeight(std::uint64_t* keys, std::size_t count) {
  constexpr std::size_t kFewKeys = 64;
  if (count < kFewKeys) {
    std::sort(keys, keys + count);
    return;
  }
  std::uint64_t heaviest = 0;
  for (std::size_t i = 0; i < count; ++i) heaviest = std::max(heaviest, keys[i] >> 16);
  std::uint64_t spare[512];
  std::uint64_t* from = keys;
  std::uint64_t* to = spare;
  for (int shift = 16; shift < 64 && (heaviest >> (shift - 16)) != 0; shift += 8) {
    std::size_t start[257] = {};
    for (std::size_t i = 0; i < count; ++i) ++start[((from[i] >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
    for (std::size_t i = 0; i < count; ++i) to[start[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != keys) std::copy(from, from + count, keys);
}

// Plain Huffman by the two-queue method over the sorted leaves.
bool HuffmanCodeLengths(const std::uint32_t* freq, std::size_t count, int maxLength, std::uint8_t* lengths) {
  constexpr std::size_t kMax = 512;  // the largest alphabet is 510
  if (count > kMax) return false;
  std::uint64_t order[kMax];  // frequency above, symbol below: one sort key
  std::uint32_t symbol[kMax];
  std::uint64_t weight[2 * kMax];
  std::uint32_t parent[2 * kMax];
  std::uint8_t depth[2 * kMax];
  std::fill(lengths, lengths + count, std::uint8_t{0});
  // The used symbols, without a branch on each (used and unused ones
  // alternate unpredictably in the lengths' part of the alphabet).
  std::size_t m = 0;
  for (std::size_t i = 0; i < count; ++i) {
    order[m] = (std::uint64_t{freq[i]} << 16) | i;
    m += freq[i] != 0;
  }
  if (m < 2) return true;
  SortByWeight(order, m);
  for (std::size_t i = 0; i < m; ++i) {
    symbol[i] = static_cast<std::uint32_t>(order[i] & 0xFFFF);
    weight[i] = order[i] >> 16;
  }
  std::size_t leaf = 0;
  std::size_t inner = m;
  constexpr std::uint64_t kNone = ~std::uint64_t{0};  // above any weight: a queue that is empty
  for (std::size_t next = m; next < 2 * m - 1; ++next) {
    weight[next] = kNone;  // not made yet
    std::size_t pick[2];
    for (std::size_t& p : pick) {
      // The lighter head of the two queues, a leaf on a tie; which one it is
      // follows the weights, as good as random: chosen without a branch.
      const std::uint64_t leafWeight = leaf < m ? weight[leaf] : kNone;
      const bool takeLeaf = leafWeight <= weight[inner];
      p = takeLeaf ? leaf : inner;
      leaf += takeLeaf;
      inner += !takeLeaf;
    }
    weight[next] = weight[pick[0]] + weight[pick[1]];
    parent[pick[0]] = parent[pick[1]] = static_cast<std::uint32_t>(next);
  }
  depth[2 * m - 2] = 0;
  for (std::size_t i = 2 * m - 2; i-- > 0;) {
    const int d = depth[parent[i]] + 1;
    if (d > maxLength) return false;
    depth[i] = static_cast<std::uint8_t>(d);
  }
  for (std::size_t i = 0; i < m; ++i) lengths[symbol[i]] = depth[i];
  return true;
}

}  // namespace

void BuildCodeLengths(const std::uint32_t* freq, std::size_t count, int maxLength, std::uint8_t* lengths) {
  if (!HuffmanCodeLengths(freq, count, maxLength, lengths)) LimitedCodeLengths(freq, count, maxLength, lengths);
}

void BuildCanonicalCodes(const std::uint8_t* lengths, std::size_t count, std::uint16_t* codes) {
  std::uint32_t perLength[17] = {};
  for (std::size_t i = 0; i < count; ++i) ++perLength[lengths[i]];
  perLength[0] = 0;
  std::uint32_t next[18] = {};
  std::uint32_t code = 0;
  for (int len = 1; len <= 16; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
  }
  for (std::size_t i = 0; i < count; ++i) {
    codes[i] = lengths[i] ? static_cast<std::uint16_t>(next[lengths[i]]++) : 0;
  }
}

}  // namespace lzh
