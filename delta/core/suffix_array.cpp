#include "delta/core/suffix_array.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace delta {
namespace {

// One bit a position: set where the suffix is of type S (smaller than the
// suffix that follows it). Past the end stands a virtual sentinel, smaller
// than every character.
class TypeBits {
 public:
  explicit TypeBits(std::int32_t n) : words_((static_cast<std::size_t>(n) + 63) / 64, 0) {}
  bool S(std::int32_t i) const { return (words_[static_cast<std::size_t>(i) >> 6] >> (i & 63)) & 1; }
  void SetS(std::int32_t i) { words_[static_cast<std::size_t>(i) >> 6] |= std::uint64_t{1} << (i & 63); }
  // The leftmost S of a run: an S position after an L one.
  bool Lms(std::int32_t i) const { return i > 0 && S(i) && !S(i - 1); }

 private:
  std::vector<std::uint64_t> words_;
};

template <typename Char>
void Buckets(const Char* s, std::int32_t n, std::vector<std::int32_t>& bucket, bool ends) {
  std::fill(bucket.begin(), bucket.end(), 0);
  for (std::int32_t i = 0; i < n; ++i) ++bucket[static_cast<std::size_t>(s[i])];
  std::int32_t sum = 0;
  for (std::int32_t& b : bucket) {
    sum += b;
    b = ends ? sum : sum - b;
  }
}

template <typename Char>
void Induce(const Char* s, std::int32_t* sa, std::int32_t n, const TypeBits& types, std::vector<std::int32_t>& bucket) {
  // L types from the left; the sentinel's predecessor, n - 1, is L and first.
  Buckets(s, n, bucket, false);
  sa[bucket[static_cast<std::size_t>(s[n - 1])]++] = n - 1;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t j = sa[i] - 1;
    if (sa[i] > 0 && !types.S(j)) sa[bucket[static_cast<std::size_t>(s[j])]++] = j;
  }
  // S types from the right.
  Buckets(s, n, bucket, true);
  for (std::int32_t i = n - 1; i >= 0; --i) {
    const std::int32_t j = sa[i] - 1;
    if (sa[i] > 0 && types.S(j)) sa[--bucket[static_cast<std::size_t>(s[j])]] = j;
  }
}

template <typename Char>
void Sais(const Char* s, std::int32_t* sa, std::int32_t n, std::int32_t alphabet) {
  if (n == 1) {
    sa[0] = 0;
    return;
  }
  TypeBits types(n);
  for (std::int32_t i = n - 2; i >= 0; --i) {
    if (s[i] < s[i + 1] || (s[i] == s[i + 1] && types.S(i + 1))) types.SetS(i);
  }
  std::vector<std::int32_t> bucket(static_cast<std::size_t>(alphabet));

  // Sort the LMS substrings: LMS positions at their buckets' ends, induced.
  std::fill(sa, sa + n, -1);
  Buckets(s, n, bucket, true);
  for (std::int32_t i = 1; i < n; ++i) {
    if (types.Lms(i)) sa[--bucket[static_cast<std::size_t>(s[i])]] = i;
  }
  Induce(s, sa, n, types, bucket);

  // The sorted LMS positions to the front, then their names (equal LMS
  // substrings share one) into the upper half, by position.
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (types.Lms(sa[i])) sa[count++] = sa[i];
  }
  std::fill(sa + count, sa + n, -1);
  std::int32_t names = 0;
  std::int32_t previous = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t position = sa[i];
    bool differs = previous < 0;
    for (std::int32_t d = 0; !differs; ++d) {
      if (position + d >= n || previous + d >= n || s[position + d] != s[previous + d] ||
          types.S(position + d) != types.S(previous + d)) {
        differs = true;
      } else if (d > 0 && types.Lms(position + d)) {
        break;  // both substrings end here, alike
      }
    }
    if (differs) {
      ++names;
      previous = position;
    }
    sa[count + position / 2] = names - 1;
  }
  for (std::int32_t i = n - 1, j = n - 1; i >= count; --i) {
    if (sa[i] >= 0) sa[j--] = sa[i];
  }

  // The order of the LMS suffixes: from the reduced string's own suffix
  // array when names repeat, else directly.
  std::int32_t* reduced = sa + n - count;
  if (names < count) {
    std::vector<std::int32_t>().swap(bucket);
    Sais(reduced, sa, count, names);
    bucket.assign(static_cast<std::size_t>(alphabet), 0);
  } else {
    for (std::int32_t i = 0; i < count; ++i) sa[reduced[i]] = i;
  }
  for (std::int32_t i = 1, j = 0; i < n; ++i) {
    if (types.Lms(i)) reduced[j++] = i;
  }
  for (std::int32_t i = 0; i < count; ++i) sa[i] = reduced[sa[i]];
  std::fill(sa + count, sa + n, -1);

  // The sorted LMS suffixes at their buckets' ends, from the right, then
  // every other suffix induced from them.
  Buckets(s, n, bucket, true);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const std::int32_t j = sa[i];
    sa[i] = -1;
    sa[--bucket[static_cast<std::size_t>(s[j])]] = j;
  }
  Induce(s, sa, n, types, bucket);
}

}  // namespace

void BuildSuffixArray(const std::uint8_t* text, std::int32_t n, std::int32_t* sa) {
  if (n <= 0) return;
  Sais(text, sa, n, 256);
}

}  // namespace delta
