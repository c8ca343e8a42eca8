// Binary-tree match finder over the last 8 KiB: for each position it gives
// the matches of growing length, each at the nearest distance reaching it.
// Internal to the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzh {

struct Lh5Match {
  std::uint16_t length;    // 3..256
  std::uint16_t distance;  // distance - 1
};

class Lh5MatchFinder {
 public:
  explicit Lh5MatchFinder(int maxDepth);
  // Inserts the position `data` (the byte at absolute position `position`;
  // the 8 KiB before it are readable) and writes its matches, longest last,
  // into out (room for 256). available: the bytes readable from data on.
  // Returns the number of matches.
  std::size_t Find(const std::uint8_t* data, std::uint32_t position, std::size_t available, Lh5Match* out);
  // Hints that data will be inserted next (its 3 bytes must be readable).
  void Prefetch(const std::uint8_t* data) const;
  // Inserts the position without reporting matches.
  void Skip(const std::uint8_t* data, std::uint32_t position, std::size_t available);
  // Forgets every position inserted.
  void Reset();
  // Positions are uint32: before they could wrap, the caller moves them all
  // back by `by` (a multiple of the window).
  void Rebase(std::uint32_t by);

 private:
  std::size_t Insert(const std::uint8_t* data, std::uint32_t position, std::size_t available, Lh5Match* out);

  int maxDepth_;
  std::vector<std::uint32_t> head_;  // by hash of 3 bytes; 0 = none
  std::vector<std::uint32_t> tree_;  // two children per window slot
};

}  // namespace lzh
