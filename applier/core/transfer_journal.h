// The transfer's journal, kept in the backup folder beside the restore list:
// which rows a transfer began to replace and whether it ended. A transfer
// cut by a crash or a power loss leaves a journal without its end, and the
// next start puts back every row it began before anything else.
//
//   TJRN 1          first line
//   PKG <hex>       which package wrote it (the SHA-256 of its description),
//                   optional
//   ROWS <n>        the number of rows the transfer plans
//   START <i>       written and flushed before row i is touched
//   DONE <i>        after row i was replaced
//   END             the transfer ended (replaced all, or put everything back)
//
// Lines end in CR LF; a last line cut short by the crash is ignored, since
// START reached the disk before its row was touched.
#pragma once

#include <cstddef>
#include <string_view>

namespace applier {

constexpr int kMaxJournalRows = 6400;  // every pair of the item, and every match of each
constexpr std::size_t kJournalLineBytes = 72;  // the longest line with its CR LF
constexpr std::size_t kJournalPackageChars = 64;

struct JournalState {
  bool valid = false;   // a journal of this format
  bool ended = false;   // END was written: nothing to put back
  int rows = 0;
  char package[kJournalPackageChars + 1] = {};  // empty without a PKG line
  bool started[kMaxJournalRows] = {};  // rows that may have been touched
  bool done[kMaxJournalRows] = {};
};

// Reads a journal; false (state invalid) when its lines do not follow the
// format, except a last line without its CR LF.
bool ReadJournal(std::string_view bytes, JournalState& state);

// The lines, into `out` (at least kJournalLineBytes per line, three for a
// header); they return the length.
std::size_t WriteJournalHeader(int rows, char* out);
// The header with the package's line (at most kJournalPackageChars).
std::size_t WriteJournalHeader(int rows, std::string_view package, char* out);
std::size_t WriteJournalStart(int row, char* out);
std::size_t WriteJournalDone(int row, char* out);
std::size_t WriteJournalEnd(char* out);

}  // namespace applier
