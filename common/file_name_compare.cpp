#include "common/file_name_compare.h"

#include <cstddef>

#include "common/file_name_table.h"
#include "common/path_text.h"

namespace {

// Bit set in a fold that is no character's code: a character without a
// UTF-16 form, which stands for its own bytes.
constexpr unsigned kOwnBytes = 0x10000;

// The fold of the character at name[i], and i moved past it: the code of
// the first character the file system takes for it, or its own code with
// kOwnBytes. ASCII, nearly every name on a disk, has its other case in
// ASCII and is decided without the table.
unsigned NextFold(std::string_view name, std::size_t& i) {
  unsigned code = static_cast<unsigned char>(name[i++]);
  if (code < 0x80) return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
  if (IsLeadByte932(static_cast<unsigned char>(code)) && i < name.size()) {
    const unsigned char trail = static_cast<unsigned char>(name[i++]);
    code = code << 8 | trail;
    if (!IsTrailByte932(trail)) return kOwnBytes | code;
  }
  // The last run that starts at or before the code.
  unsigned low = 0, high = kFileNameRunCount;
  while (high - low > 1) {
    const unsigned middle = (low + high) / 2;
    if (kFileNameRuns[middle].start <= code) low = middle; else high = middle;
  }
  const int shift = kFileNameRuns[low].shift;
  return shift == kNoWideForm ? kOwnBytes | code : code + shift;
}

}  // namespace

// Both forms of a name have their characters at the same places: the two
// are read side by side.
bool SameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0, j = 0; i < a.size();)
    if (NextFold(a, i) != NextFold(b, j) || i != j) return false;
  return true;
}

void FoldFileName(std::string_view name, char* folded) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t start = i;
    const unsigned fold = NextFold(name, i);
    if (i - start == 2) *folded++ = static_cast<char>(fold >> 8);
    *folded++ = static_cast<char>(fold);
  }
}

bool HasWideForm(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (NextFold(text, i) & kOwnBytes) return false;
  return true;
}
