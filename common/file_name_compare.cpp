#include "common/file_name_compare.h"

#include <cstddef>

#include "common/path_text.h"

namespace {

// The lower case of one character (a byte, or lead byte << 8 | trail byte)
// where code page 932 has both cases of it.
unsigned FoldCharacter(unsigned c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0x8260 && c <= 0x8279) return c + 0x21;  // Ａ-Ｚ to ａ-ｚ
  if (c >= 0x839F && c <= 0x83B6) return c + 0x20;  // Α-Ω to α-ω
  if (c >= 0x8440 && c <= 0x8460) {                  // А-Я to а-я, which skip 0x847F
    const unsigned index = c - 0x8440;
    return index < 15 ? 0x8470 + index : 0x8471 + index;
  }
  return c;
}

}  // namespace

// Folding keeps every character's length and a lead byte a lead byte, so
// the two are read character by character side by side.
bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    const bool xPair = IsLeadByte932(x) && i + 1 < a.size(), yPair = IsLeadByte932(y) && i + 1 < b.size();
    if (xPair != yPair) return false;
    if (!xPair) {
      if (FoldCharacter(x) != FoldCharacter(y)) return false;
      continue;
    }
    ++i;
    if (FoldCharacter(x << 8 | static_cast<unsigned char>(a[i])) != FoldCharacter(y << 8 | static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}
