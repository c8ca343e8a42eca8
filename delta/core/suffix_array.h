// The suffix array of a byte string, by induced sorting (SA-IS: linear time;
// the reduced problem of each level lives in the upper half of the array, so
// beside the string and its array of 4 bytes a byte it needs only a bit a
// byte and one bucket table a level).
#pragma once

#include <cstdint>

namespace delta {

// sa[0..n) receives the starting positions of the suffixes of text[0..n) in
// lexicographic order (a suffix that is a prefix of another sorts first).
// n < 2^31.
void BuildSuffixArray(const std::uint8_t* text, std::int32_t n, std::int32_t* sa);

}  // namespace delta
