// One transfer's backup: before the first old file is replaced, every old
// file the transfer is about to replace is copied into a new folder
// "Tarvelmond\バックアップ\YYYYMMDD-HHMMSS タイトル\" in the user's local
// application data, with its last-write time, beside the restore list, a
// copy of this program as "元に戻す.exe" and the transfer's log. A failed
// copy of a kept file puts back every file this transfer replaced.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "applier/core/applier_tables.h"
#include "applier/core/restore_list.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/undo_message.h"
#include "common/win32/wide_text.h"

namespace applier {

// The size and FNV-1a 64 of a file's bytes; false when it cannot be read.
bool HashFile(const wchar_t* path, std::uint64_t& size, std::uint64_t& hash);

// The entry's copy (named alone: the current folder must be the backup's)
// in place of its file, logged with `done` or as not put back; a failure
// also goes on a line of `failures`.
bool PutCopyBack(const RestoreEntry& entry, const wchar_t* log, const char* done, WideMessage& failures);

class TransferBackup {
 public:
  // Keeps the old file of every found row of the session's results (the
  // rows of the transfer plan). False when not every one could be kept: the
  // user has been told why, the folder is gone again and nothing may be
  // replaced. True without a folder when no row was found.
  bool Make(HWND owner, const ApplierSession& session, const ExchangeItem& item, const ResultRows& rows);
  // The copy of row r over `target` was just made (or failed): logged. True
  // when the transfer must stop, since a kept file could not be replaced.
  bool Note(int row, bool copied, std::string_view target);
  // The copy over `target` went in without the old file's merged security
  // (its access list was carried over by hand): logged.
  void NoteMergeIgnored(std::string_view target);
  // After such a stop: every file of this transfer replaced so far is put
  // back from its copy, and the user is told which file failed, why, and
  // what was put back.
  void PutBack(HWND owner);
  // The box that ends a successful transfer: the given first line, then
  // where the backup and its 元に戻す.exe are.
  void ShowSuccess(HWND owner, const char* firstLine, const char* caption);

 private:
  bool KeepFiles(const ApplierSession& session);
  const wchar_t* InFolder(std::string_view name);
  // The copies, 元に戻す.exe and the restore list; the log too when `all`.
  void DeleteFiles(bool all);

  RestoreList list_;
  int entryOfRow_[kMaxPairs] = {};
  bool replaced_[kMaxPairs] = {};
  int rows_ = 0;
  WidePath folder_;
  WidePath log_;
  WidePath path_;  // the last path InFolder made: on a failure, the one that failed
  DWORD error_ = 0;
  int failedRow_ = 0;
};

}  // namespace applier
