#include "archiver/lzh/lh5_match_finder.h"

#include <algorithm>
#include <cstring>

#include "archiver/lzh/lh5_block.h"

namespace lzh {
namespace {

inline std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t limit) {
  std::size_t n = from;
  while (n + 8 <= limit) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    // Relies on little-endian loads: the lowest differing bit lies in the first differing byte. If
    // that is bit 16, 16 >> 3 adds 2 equal bytes.
    if (x != y) return n + static_cast<std::size_t>(__builtin_ctzll(x ^ y) >> 3);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

// A few hash buckets per window position: 14 bits for lh5's window, 16 for
// lh7's.
Lh5MatchFinder::Lh5MatchFinder(int maxDepth, int windowBits)
    : maxDepth_(maxDepth),
      hashBits_(windowBits <= 13 ? 14 : 16),
      windowMask_((std::uint32_t{1} << windowBits) - 1),
      maxDistance_((std::uint32_t{1} << windowBits) - 1),
      head_(std::size_t{1} << hashBits_, 0),
      tree_(std::size_t{2} << windowBits, 0) {}

std::uint32_t Lh5MatchFinder::Hash3(const std::uint8_t* p) const {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16);
  return (v * 2654435761u) >> (32 - hashBits_);
}

void Lh5MatchFinder::Prefetch(const std::uint8_t* data) const {
  __builtin_prefetch(&head_[Hash3(data)]);
}

void Lh5MatchFinder::Reset() {
  std::fill(head_.begin(), head_.end(), 0u);
  std::fill(tree_.begin(), tree_.end(), 0u);
}

std::size_t Lh5MatchFinder::Find(const std::uint8_t* data, std::uint32_t position, std::size_t available,
                                 Lh5Match* out) {
  return Insert(data, position, available, out, maxDepth_);
}

void Lh5MatchFinder::Skip(const std::uint8_t* data, std::uint32_t position, std::size_t available, int depth) {
  Insert(data, position, available, nullptr, depth > 0 ? depth : maxDepth_);
}

std::size_t Lh5MatchFinder::Insert(const std::uint8_t* data, std::uint32_t position, std::size_t available,
                                   Lh5Match* out, int maxDepth) {
  std::uint32_t* left = &tree_[2 * (position & windowMask_)];
  std::uint32_t* right = left + 1;
  if (available < static_cast<std::size_t>(kLh5MinMatch)) {
    *left = *right = 0;
    return 0;
  }
  const std::size_t limit = available < static_cast<std::size_t>(kLh5MaxMatch) ? available : kLh5MaxMatch;
  std::uint32_t& headSlot = head_[Hash3(data)];
  std::uint32_t candidate = headSlot;
  headSlot = position;
  // Left subtree: strings smaller than ours; right: larger. The lengths known
  // to match on each side let the comparison start past them.
  std::size_t leftLength = 0;
  std::size_t rightLength = 0;
  std::size_t best = kLh5MinMatch - 1;
  std::size_t found = 0;
  for (int depth = maxDepth;; --depth) {
    const std::uint32_t delta = position - candidate;
    if (candidate == 0 || delta > maxDistance_ || depth == 0) {
      *left = *right = 0;
      return found;
    }
    std::uint32_t* pair = &tree_[2 * (candidate & windowMask_)];
    const std::uint8_t* other = data - delta;
    std::size_t length = leftLength < rightLength ? leftLength : rightLength;
    length = CommonLength(data, other, length, limit);
    if (length > best) {
      best = length;
      if (out) out[found++] = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(delta - 1)};
      if (length == limit) {
        // Same string: ours takes the candidate's place in the tree.
        *left = pair[0];
        *right = pair[1];
        return found;
      }
    }
    if (length < limit && other[length] < data[length]) {
      *left = candidate;
      left = pair + 1;
      candidate = *left;
      leftLength = length;
    } else {
      *right = candidate;
      right = pair;
      candidate = *right;
      rightLength = length;
    }
  }
}

}  // namespace lzh
