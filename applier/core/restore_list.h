// The restore list of one backup: which file each kept copy belongs to, what
// the copy holds and what the new file that replaced the old one looked like,
// so that an undo writes a copy back only when the copy is still the one
// kept, and only over the bytes this run wrote (or with the user's yes). A
// small code page 932 text with CR LF lines: a first line of its own, then
// one line per file with six fields separated by tabs (no file name holds a
// tab):
//   full path of the old file, copy's name in the backup folder,
//   size and SHA-256 of the copy, size and SHA-256 of the new file,
//   sizes as 16, digests as 64 lower-case hex digits
// The list alone proves nothing: who may trust it is the undo's question
// (restore_dialog.h, docs/applier.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/description_format.h"
#include "common/fixed_text.h"
#include "common/sha256.h"

namespace applier {

// The files of a backup folder.
inline constexpr char kRestoreListName[] = "復元リスト.txt";
inline constexpr char kUndoProgramName[] = "元に戻す.exe";
inline constexpr char kBackupLogName[] = "転送記録.txt";

inline constexpr char kRestoreListFirstLine[] = "Tarvelmond restore list 2";
constexpr int kMaxRestoreEntries = kMaxPairs;
// A full list of 255-byte paths, with room to spare; more is not a list of ours.
constexpr std::size_t kRestoreListMaxBytes = 64 * 1024;

using CopyName = FixedText<16>;

// A file's content: its size and SHA-256.
struct FileContent {
  std::uint64_t size = 0;
  Sha256Digest digest{};
};
inline bool operator==(const FileContent& a, const FileContent& b) { return a.size == b.size && a.digest == b.digest; }
inline bool operator!=(const FileContent& a, const FileContent& b) { return !(a == b); }

struct RestoreEntry {
  Text256 path;
  CopyName copyName;
  FileContent copy;     // the old file's bytes as kept in the backup
  FileContent written;  // the new file's bytes as the run wrote them
};

struct RestoreList {
  int count = 0;
  RestoreEntry entries[kMaxRestoreEntries];
};

// The copy name of entry `index` (0-based): "001.old" and on. No file the
// applier searches for is named so, so a later search never finds a copy.
CopyName CopyNameOf(int index);

// The list's bytes into out (capacity bytes); returns their length, or 0
// when they do not fit.
std::size_t WriteRestoreList(const RestoreList& list, char* out, std::size_t capacity);

// The list from its bytes; false (and list.count 0) for anything but a
// whole list as WriteRestoreList writes it: the first line, then lines of
// six fields, every line ended by CR LF, at most kMaxRestoreEntries of
// them, each path a full path ("x:\..."), line n's copy named CopyNameOf(n).
bool ReadRestoreList(std::string_view bytes, RestoreList& list);

}  // namespace applier
