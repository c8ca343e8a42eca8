// One transfer's backup: before the first old file is replaced, every old
// file the transfer is about to replace is copied into a new folder
// "Tarvelmond\バックアップ\YYYYMMDD-HHMMSS タイトル\" in the user's local
// application data, with its last-write time, beside the restore list, a
// copy of this program as "元に戻す.exe" and the transfer's log. A failed
// copy of a kept file puts back every file this transfer replaced.
//
// The folder is private to the run (see docs/applier.md, "What the undo
// promises"): made with its descriptor and read back through its handle, the
// current folder while the backup works in it (so that every name in it is
// opened relative to that very folder), and held open without delete
// sharing, so that it cannot be renamed or replaced meanwhile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "applier/core/applier_tables.h"
#include "applier/core/restore_list.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/journal.h"
#include "applier/win32/undo_message.h"
#include "common/sha256.h"
#include "common/win32/wide_text.h"

namespace applier {

// Whether this process runs elevated, as its token says: the one question
// behind the backup folder's descriptor, the record of restore lists and
// the replace at the next restart. Tests answer it (Wine runs every program
// elevated); the program never does.
enum class Elevation : unsigned char { kAsTheToken, kElevated, kNotElevated };
void AnswerElevation(Elevation answer);
bool RunsElevated();

// The descriptor a backup folder is made with, and the check of the one its
// handle reads back. Elevated: owned by the administrators, administrators
// and SYSTEM with full access, the user with read and execute only (to see
// the folder and start its 元に戻す.exe). Not elevated: owned by the user,
// the user alone. Either way protected: nothing inherited from the parent.
bool IsPrivateFolderDescriptor(PSECURITY_DESCRIPTOR descriptor, PSID user, bool elevated);

// A wide path up to its last "\" (UTF-16 has no trail bytes to mind).
void CutLastName(WidePath& path);

// The folder `handle` and its final path ("\\?\C:\...").
bool FinalPathOf(const FileHandle& handle, WidePath& path);

// The current folder, opened without following a reparse point and shared
// for reading and writing only: while the handle is open, the folder cannot
// be renamed or removed. Held by `folder`, its final path into `path`;
// false (nothing held) when it cannot be opened.
bool OpenCurrentFolder(WidePath& path, FileHandle& folder);

// A plain file directly in the current folder, whose final path is `folder`:
// opened by `name` without following a reparse point at its end, then
// checked on its handle to be no folder, no reparse point, of one name, and
// to have the final path `folder\name`, held by `file`. Else nothing held,
// and the open's reason or kElsewhere.
FileStatus OpenPlainFile(const WidePath& folder, std::string_view name, DWORD access, DWORD share, FileHandle& file);

// The size and SHA-256 of a file's bytes, read from its handle or its path.
bool ReadContent(const FileHandle& file, FileContent& content);
bool ReadContent(const wchar_t* path, FileContent& content);
bool ReadContent(std::string_view path, FileContent& content);

// The record of restore lists an elevated run wrote: their SHA-256 as value
// names under HKEY_LOCAL_MACHINE\SOFTWARE\Tarvelmond\RestoreLists, a key only
// administrators can write. The list's digest kept or dropped (true when
// done), or whether it is kept.
enum RecordStep { kKeep, kDrop, kCheck };
bool RecordRestoreList(const Sha256Digest& list, RecordStep step);

// Whether an old file's path still leads where the list says, with no
// reparse point on the way: the file (or, when it is gone, its folder) has
// that very final path.
bool LeadsWhereRecorded(std::string_view path);

// The entry's copy (in the current folder, whose final path is `folder`)
// in place of its file: only when the copy is a plain file of the folder
// with the size and SHA-256 the list gives (held open without write or
// delete sharing while it is copied) and the file's path leads where it did.
// Logged with `done` or as not put back; a failure also goes on a line of
// `failures`.
bool PutCopyBack(const RestoreEntry& entry, const WidePath& folder, BackupLog& log, UINT done, WideMessage& failures);

class TransferBackup {
 public:
  TransferBackup() = default;
  TransferBackup(const TransferBackup&) = delete;
  TransferBackup& operator=(const TransferBackup&) = delete;
  ~TransferBackup() { Leave(); }

  // Keeps the old file of every found row of the session's results (the
  // rows of the transfer plan). False when not every one could be kept: the
  // user has been told why, the folder is gone again and nothing may be
  // replaced. True without a folder when no row was found.
  bool Make(HWND owner, const ApplierSession& session, const ExchangeItem& item, const ResultRows& rows);
  // Under /S, for a file another program holds (row r's, at `target`): an
  // elevated run has the new file (the source's bytes, or the fresh source
  // itself) wait beside the old one and put in its place at the next restart
  // (replace_at_restart.h). True when scheduled (logged); a put-back calls
  // it off again.
  bool ReplaceAtRestart(int row, const wchar_t* source, bool fresh, const wchar_t* target);
  bool Pending() const { return pending_; }
  // Row r is about to be replaced: its START is on the disk (journal.h).
  void WillReplace(int row);
  // The copy of row r over `target` was just made (`copy` Ok) or failed for
  // the reason `copy` gives: logged. True when the transfer must stop, since
  // a kept file could not be replaced.
  bool Note(int row, const FileStatus& copy, std::string_view target);
  // The copy over `target` went in without the old file's merged security
  // (its access list was carried over by hand): logged.
  void NoteMergeIgnored(std::string_view target);
  // After such a stop: every file of this transfer replaced so far is put
  // back from its copy, and the user is told which file failed, why, and
  // what was put back. When all is back, nothing of the backup stays.
  void PutBack(HWND owner);
  // The box that ends a successful transfer: the given text, then a line
  // saying where the backup and its 元に戻す.exe are.
  void ShowSuccess(HWND owner, WideMessage& message, UINT caption);

 private:
  FileStatus KeepFiles(const ApplierSession& session);
  // The name in the folder: its full path into path_ (for the messages),
  // the name alone returned (for the calls, relative to the folder).
  const wchar_t* InFolder(std::string_view name);
  // Everything the backup made, and the folder; the previous current
  // folder back.
  void RemoveAll();
  void Leave();

  RestoreList list_;
  Sha256Digest listDigest_{};
  bool recorded_ = false;
  int entryOfRow_[kMaxPairs] = {};
  bool replaced_[kMaxPairs] = {};
  bool atRestart_[kMaxPairs] = {};
  bool pending_ = false;
  int rows_ = 0;
  WidePath folder_;      // as the user reads it
  WidePath finalPath_;   // as its handle names it
  WidePath previous_;    // the current folder before
  FileHandle handle_;
  BackupLog log_;
  JournalFile journal_;  // ended when the backup is left
  WidePath path_;  // the last path InFolder made: on a failure, the one that failed
  FileStatus error_;
  int failedRow_ = 0;
};

}  // namespace applier
