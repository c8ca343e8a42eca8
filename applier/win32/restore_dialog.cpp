#include "applier/win32/restore_dialog.h"

#include "applier/core/restore_list.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/cut_transfer.h"
#include "applier/win32/replace_at_restart.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"
#include "applier/win32/undo_message.h"
#include "common/win32/file_layer_win32.h"

namespace applier {

namespace {

// kPending: the old bytes still, the new file waiting for the next restart;
// these two are to be put back, the others are marked in the list.
enum EntryState : unsigned char { kAsWritten, kPending, kChanged, kBack };

// The list's bytes as read, only while they are checked.
char g_listBytes[kRestoreListMaxBytes + 1];

// What one undo holds: its backup folder, the list and each entry's state.
// Owned by RunUndoIfListed (on its stack, since a global of non-zero bytes
// would go into the file) and handed to the dialog at its creation, as the
// applier hands its session to its dialogs.
struct UndoRun {
  WidePath folder;     // as the user reads it
  WidePath finalPath;  // as its handle names it
  WidePath previous;   // the current folder at the start
  FileHandle handle;   // the folder, held while the undo works in it
  BackupLog log;
  RestoreList list;
  EntryState state[kMaxRestoreEntries] = {};
  Sha256Digest listDigest{};
  bool elevated = false;
};

// What the entry's file holds now: the bytes the transfer wrote, the old
// ones again, or anything else (or nothing).
EntryState StateOf(const RestoreEntry& entry) {
  FileContent now;
  if (!ReadContent(entry.path.View(), now)) return kChanged;
  return now == entry.written ? kAsWritten : now == entry.copy ? kBack : kChanged;
}

void SetText(HWND dialog, int id, UINT text) {
  SetDlgItemTextW(dialog, id, LoadUiText(GetModuleHandleW(nullptr), text).CStr());
}

void ShowTexts(HWND dialog, const UndoRun& undo) {
  SetWindowTextW(dialog, LoadUiText(GetModuleHandleW(nullptr), IDS_RESTORE_DIALOG_CAPTION).CStr());
  SetText(dialog, IDC_RESTORE_INTRO, IDS_RESTORE_INTRO);
  SetText(dialog, IDC_RESTORE_START, IDS_RESTORE_BUTTON);
  SetText(dialog, IDCANCEL, IDS_CLOSE_BUTTON);
  for (int i = 0; i < undo.list.count; ++i) {
    WideMessage line;
    if (undo.state[i] > kPending) line.Say(undo.state[i] == kBack ? IDS_BACK_MARK : IDS_CHANGED_MARK);
    line.Add(undo.list.entries[i].path.View());
    SendDlgItemMessageW(dialog, IDC_RESTORE_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.CStr()));
  }
}

// This running program cannot delete itself: it moves into the user's
// temporary folder instead (a rename on the volume; the system's clean-up
// removes it there), so that its folder can go now. Nothing is left for
// the next start of Windows, which would carry out a delete by a path
// another process may have made a link by then.
bool MoveSelfAway() {
  WidePath self, away;
  const DWORD length = GetTempPathW(away.Size() - 24, away.Data());
  if (!GetModuleFileNameW(nullptr, self.Data(), self.Size() - 1) || !length || length >= 240) return false;
  const std::size_t base = away.View().size();
  DWORD stamp = GetTickCount() ^ GetCurrentProcessId() << 16;
  for (int attempt = 0; attempt < 8; ++attempt, stamp = stamp * 69069 + 1) {
    away.Data()[base] = 0;
    wchar_t name[20];
    for (int i = 0; i < 20; ++i) name[i] = static_cast<wchar_t>("~tvundo00000000.exe"[i]);
    for (int d = 0; d < 8; ++d) {
      const int digit = (stamp >> (28 - 4 * d)) & 15;
      name[7 + d] = static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'a' + digit - 10);
    }
    if (AppendWide(away, name) && MoveFileExW(self.CStr(), away.CStr(), 0)) return true;
  }
  return false;
}

// Everything the backup put into its folder, this program included, and
// the folder itself; what could not go is added to `left`. False when the
// folder stays.
bool DeleteBackupFolder(UndoRun& undo, WideMessage& left) {
  auto remove = [&](std::string_view name) {
    const WidePath file(name);
    if (!DeleteFileW(file.CStr()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      WidePath path = undo.folder;
      AppendWide(path, L"\\");
      AppendWide(path, file.View());
      left.Line().AddWide(path.View());
    }
  };
  for (int i = 0; i < undo.list.count; ++i) remove(undo.list.entries[i].copyName.View());
  remove(kRestoreListName);
  remove(kJournalName);
  undo.log.Close();
  remove(kBackupLogName);
  // The list is gone: so is the record that vouched for it.
  if (undo.elevated) RecordRestoreList(undo.listDigest, kDrop);
  const bool moved = MoveSelfAway();
  // Not the current folder any more, nor held open.
  SetCurrentDirectoryW(L"..");
  undo.handle.Reset();
  return moved && RemoveDirectoryW(undo.folder.CStr());
}

void AddCount(WideMessage& message, UINT label, int n) {
  const char digits[] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                         static_cast<char>('0' + n % 10)};
  const int skip = n >= 100 ? 0 : n >= 10 ? 1 : 2;
  message.Say(label).Add(std::string_view(digits + skip, 3 - skip));
}

void OfferDeletion(HWND owner, UndoRun& undo) {
  WideMessage question;
  question.Say(IDS_DELETE_QUESTION).Line().AddWide(undo.folder.View());
  if (ShowMessage(owner, question, IDS_RESTORE_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  WideMessage left;
  const bool gone = DeleteBackupFolder(undo, left);
  WideMessage done;
  if (*left.CStr()) done.Say(IDS_NOT_DELETED).AddWide(left.CStr());
  else if (!gone) done.Say(IDS_FOLDER_STAYS).Line().AddWide(undo.folder.View());
  else done.Say(IDS_DELETED);
  ShowMessage(owner, done, IDS_RESTORE_CAPTION, MB_OK | (gone ? MB_ICONINFORMATION : MB_ICONWARNING));
}

void RestoreFiles(HWND dialog, UndoRun& undo) {
  int restored = 0, kept = 0, failed = 0;
  WideMessage failures;
  for (int i = 0; i < undo.list.count; ++i) {
    const RestoreEntry& entry = undo.list.entries[i];
    if (undo.state[i] == kBack) continue;
    if (undo.state[i] == kPending) {
      // Its replace at the restart called off: the old file stays.
      const bool off = ReplacesAtRestart(entry.path.View(), true) >= 0;
      undo.log.Line(off ? IDS_LOG_RESTART_CALLED_OFF : IDS_LOG_NOT_PUT_BACK, entry.path.View());
      if (!off) failures.Line().Add(entry.path.View());
      ++(off ? restored : failed);
      continue;
    }
    if (StateOf(entry) != kAsWritten) {
      WideMessage question;
      question.Say(IDS_CHANGED_QUESTION).Line().Add(entry.path.View());
      if (ShowMessage(dialog, question, IDS_RESTORE_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        undo.log.Line(IDS_LOG_KEPT, entry.path.View());
        ++kept;
        continue;
      }
    }
    ++(PutCopyBack(entry, undo.finalPath, undo.log, IDS_LOG_RESTORED, failures) ? restored : failed);
  }
  WideMessage summary;
  AddCount(summary, IDS_RESTORED_COUNT, restored);
  AddCount(summary.Line(), IDS_KEPT_COUNT, kept);
  AddCount(summary.Line(), IDS_FAILED_COUNT, failed);
  Run().exitCode = failed ? kExitFailed : kExitDone;
  ShowMessage(dialog, summary.AddWide(failures.CStr()), IDS_RESTORE_CAPTION,
              MB_OK | (failed ? MB_ICONWARNING : MB_ICONINFORMATION));
  // The copies of files that could not be put back stay where they are.
  if (!failed) OfferDeletion(dialog, undo);
}

void Say(UINT text, UINT icon) { ShowMessage(nullptr, WideMessage().Say(text), IDS_RESTORE_CAPTION, MB_OK | icon); }

// Nothing is left to undo: said with the folder's name.
void SayAllBack(const UndoRun& undo) {
  ShowMessage(nullptr, WideMessage().Say(IDS_ALL_BACK_ALREADY).Line().AddWide(undo.folder.View()),
              IDS_RESTORE_CAPTION, MB_OK | MB_ICONINFORMATION);
}

// The list of the current folder, read and checked; false after the user
// was told why it is not taken.
bool ReadList(UndoRun& undo) {
  FileHandle file;
  std::size_t got = 0;
  const bool read = OpenPlainFile(undo.finalPath, kRestoreListName, GENERIC_READ, FILE_SHARE_READ, file).Ok() &&
                    ReadWholeFileInto(file, g_listBytes, sizeof g_listBytes, got).Ok();
  file.Reset();
  if (!read || !ReadRestoreList(std::string_view(g_listBytes, got), undo.list)) {
    Say(IDS_LIST_UNREADABLE, MB_ICONWARNING);
    return false;
  }
  // With administrator rights, only a list an elevated run recorded: any
  // process of the user could have written this one.
  undo.listDigest = Sha256Of(g_listBytes, got);
  undo.elevated = RunsElevated();
  if (undo.elevated && !RecordRestoreList(undo.listDigest, kCheck)) {
    Say(IDS_NOT_PRIVATE, MB_ICONWARNING);
    return false;
  }
  return true;
}

}  // namespace

INT_PTR CALLBACK RestoreDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The undo's record, handed over at the dialog's creation.
  UndoRun* undo = static_cast<UndoRun*>(RecordOfDialog(dialog, message, lParam));
  if (!undo) return FALSE;
  if (message == WM_INITDIALOG) ShowTexts(dialog, *undo);
  if (message != WM_COMMAND) return message == WM_INITDIALOG;
  const int command = LOWORD(wParam);
  if (command == IDC_RESTORE_START) RestoreFiles(dialog, *undo);
  if (command == IDC_RESTORE_START || command == IDCANCEL) EndDialog(dialog, command);
  return TRUE;
}

bool RunUndoIfListed() {
  UndoRun undo;
  // The program's own folder, from wherever it was started.
  WidePath self;
  const DWORD length = GetModuleFileNameW(nullptr, self.Data(), self.Size() - 1);
  if (!length || length >= static_cast<DWORD>(self.Size() - 1)) return false;
  undo.folder = self;
  CutLastName(undo.folder);
  const bool undoName = CompareStringOrdinal(self.CStr() + undo.folder.View().size() + 1, -1,
                                             WidePath(kUndoProgramName).CStr(), -1, TRUE) == CSTR_EQUAL;
  GetCurrentDirectoryW(undo.previous.Size() - 1, undo.previous.Data());
  if (!SetCurrentDirectoryW(undo.folder.CStr())) return false;
  const bool held = OpenCurrentFolder(undo.finalPath, undo.handle);
  FileHandle list;
  const bool noList =
      held && OpenPlainFile(undo.finalPath, kRestoreListName, FILE_READ_ATTRIBUTES, FILE_SHARE_READ, list).systemCode ==
                  ERROR_FILE_NOT_FOUND;
  list.Reset();
  if (!held || (noList && !undoName)) {
    // No backup folder: the program runs as the applier.
    undo.handle.Reset();
    SetCurrentDirectoryW(undo.previous.CStr());
    return false;
  }
  if (noList) {
    // 元に戻す.exe without its list: an undo put everything back and
    // deleted the list, and the folder could not go.
    Run().exitCode = kExitDone;
    SayAllBack(undo);
    return true;
  }
  if (!ReadList(undo)) {
    Run().exitCode = kExitFailed;
    return true;
  }
  OpenPlainFile(undo.finalPath, kBackupLogName, FILE_APPEND_DATA, FILE_SHARE_READ, undo.log.Handle());
  // A transfer cut short is put back first, then the undo goes on.
  FinishCutTransfer(undo.folder, undo.finalPath, undo.list, undo.log, "");
  bool allBack = true;
  for (int i = 0; i < undo.list.count; ++i) {
    const RestoreEntry& entry = undo.list.entries[i];
    undo.state[i] = StateOf(entry);
    if (undo.state[i] == kBack && ReplacesAtRestart(entry.path.View(), false) != 0) undo.state[i] = kPending;
    allBack = undo.state[i] == kBack && allBack;
  }
  if (allBack) {
    // Run once more after it put everything back: it says so.
    Run().exitCode = kExitDone;
    SayAllBack(undo);
    OfferDeletion(nullptr, undo);
  } else if (Silent()) {
    // Under /S, as if 元に戻す was pressed: a file changed since is kept.
    RestoreFiles(nullptr, undo);
  } else {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RESTORE), nullptr, RestoreDialogProc,
                    reinterpret_cast<LPARAM>(&undo));
  }
  return true;
}

}  // namespace applier
