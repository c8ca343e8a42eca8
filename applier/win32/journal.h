// The transfer's journal on disk (its lines: applier/core/transfer_journal.h),
// "転送中.txt" in the backup folder beside the restore list: written before
// the first replace, flushed before each one, ended when the transfer ends.
// A start that finds a journal without its end (the applier killed, the
// power gone) puts back every row it began, from the backup's copies as
// the restore list checks them, before it goes on.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/file_layer.h"
#include "common/sha256.h"
#include "common/win32/wide_text.h"

namespace applier {

inline constexpr char kJournalName[] = "転送中.txt";

// Which package wrote a journal: the SHA-256 of its description's bytes.
Sha256Hex PackageIdOf(std::string_view description);

// The journal of one transfer, in the current folder (the backup's).
// Without a file (it could not be made), the calls do nothing.
class JournalFile {
 public:
  // Created new; its header on the disk when this returns Ok.
  FileStatus Begin(int rows, const Sha256Hex& package);
  // Row `row` is about to be replaced: on the disk before this returns.
  void Start(int row);
  void Done(int row);
  // The transfer ended: replaced all, or put everything back.
  void End();

 private:
  void Put(std::size_t size, bool flush);
  FileHandle file_;
};

}  // namespace applier
