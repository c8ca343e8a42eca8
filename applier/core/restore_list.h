// The restore list of one backup: which file each kept copy belongs to, and
// what the new file that replaced it looked like, so that an undo puts a copy
// back only over the bytes this run wrote. A small code page 932 text with CR
// LF lines: a first line of its own, then one line per file with four fields
// separated by tabs (no file name holds a tab):
//   full path of the old file, copy's name in the backup folder,
//   size and FNV-1a 64 of the new file, each as 16 lower-case hex digits
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/description_format.h"
#include "common/fixed_text.h"

namespace applier {

inline constexpr char kRestoreListName[] = "復元リスト.txt";
inline constexpr char kRestoreListFirstLine[] = "Tarvelmond restore list 1";
constexpr int kMaxRestoreEntries = kMaxPairs;
// A full list of 255-byte paths, with room to spare; more is not a list of ours.
constexpr std::size_t kRestoreListMaxBytes = 64 * 1024;

using CopyName = FixedText<16>;

struct RestoreEntry {
  Text256 path;
  CopyName copyName;
  std::uint64_t newSize = 0;
  std::uint64_t newHash = 0;
};

struct RestoreList {
  int count = 0;
  RestoreEntry entries[kMaxRestoreEntries];
};

// FNV-1a, 64 bits: small, and enough to tell a file changed since.
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;
inline std::uint64_t HashBytes(const void* bytes, std::size_t size, std::uint64_t hash = kFnvStart) {
  const unsigned char* at = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ at[i]) * 0x100000001b3ull;
  return hash;
}

// The copy name of entry `index` (0-based): "001.old" and on. No file the
// applier searches for is named so, so a later search never finds a copy.
CopyName CopyNameOf(int index);

// The list's bytes into out (capacity bytes); returns their length, or 0
// when they do not fit.
std::size_t WriteRestoreList(const RestoreList& list, char* out, std::size_t capacity);

// The list from its bytes; false (and list.count 0) for anything but a
// whole list as WriteRestoreList writes it: the first line, then lines of
// four fields, every line ended by CR LF, at most kMaxRestoreEntries of
// them, each path a full path ("x:\..."), each copy name a plain file name.
bool ReadRestoreList(std::string_view bytes, RestoreList& list);

}  // namespace applier
