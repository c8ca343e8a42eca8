// Binary-tree match finder over the last window (8 KiB for lh5, 64 KiB for
// lh7): for each position it gives the matches of growing length, each at the
// nearest distance reaching it. Internal to the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzh {

struct Lh5Match {
  std::uint16_t length;         // 3..256
  std::uint16_t distanceLess1;  // the distance less one, as the format codes it
};

class Lh5MatchFinder {
 public:
  // A window of 2^windowBits bytes; distances up to one less than it.
  Lh5MatchFinder(int maxDepth, int windowBits);
  // Inserts the position `data` (the byte at absolute position `position`;
  // the window before it is readable) and writes its matches, longest last,
  // into out (room for 256). available: the bytes readable from data on.
  // Returns the number of matches. Positions are uint32 and must not wrap:
  // the encoder starts them afresh for each segment.
  std::size_t Find(const std::uint8_t* data, std::uint32_t position, std::size_t available, Lh5Match* out);
  // Hints that data will be inserted next (its 3 bytes must be readable).
  void Prefetch(const std::uint8_t* data) const;
  // Inserts the position without reporting matches; depth > 0 walks at most
  // that many nodes instead of the finder's own depth (a shallower tree
  // below this position: cheaper, and a little worse at finding matches).
  void Skip(const std::uint8_t* data, std::uint32_t position, std::size_t available, int depth = 0);
  // Forgets every position inserted.
  void Reset();

 private:
  std::size_t Insert(const std::uint8_t* data, std::uint32_t position, std::size_t available, Lh5Match* out,
                     int depth);
  std::uint32_t Hash3(const std::uint8_t* p) const;

  int maxDepth_;
  int hashBits_;
  std::uint32_t windowMask_;
  // The largest distance used: one less than the window, which every
  // reader's ring buffer handles.
  std::uint32_t maxDistance_;
  std::vector<std::uint32_t> head_;  // by hash of 3 bytes; 0 = none
  std::vector<std::uint32_t> tree_;  // two children per window slot
};

}  // namespace lzh
