/*
 * Undoes a transfer from inside its backup folder: RunUndoIfListed reads the restore list from the
 * current folder into g_list, and a modal dialog shows its files and puts their copies back on
 * request. A file whose size or hash differs from the recorded one is marked in the list and
 * replaced only after a yes. If nothing failed, the user may have the backup folder deleted. List,
 * log and copies are named relative to the current folder, so that must stay the backup folder
 * until the final removal.
 */
#include "applier/win32/restore_dialog.h"

#include "applier/core/restore_list.h"
#include "applier/core/undo_texts.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/undo_message.h"

namespace applier {

namespace {

RestoreList g_list;
// One byte more than the limit, so an oversized file reads as more than kRestoreListMaxBytes
// instead of passing for one that just fits.
char g_listBytes[kRestoreListMaxBytes + 1];

// Whether the file still holds the bytes the transfer wrote there.
bool StillAsWritten(const RestoreEntry& entry) {
  std::uint64_t size = 0, hash = 0;
  // A file that HashFile cannot read counts as changed, so the user is asked about it.
  return HashFile(WidePath(entry.path.View()).CStr(), size, hash) && size == entry.newSize && hash == entry.newHash;
}

void SetText(HWND dialog, int id, const char* text) { SetDlgItemTextW(dialog, id, WidePath(text).CStr()); }

void ShowTexts(HWND dialog) {
  const UndoTexts& texts = Texts();
  SetWindowTextW(dialog, WidePath(texts.restoreDialogCaption).CStr());
  SetText(dialog, IDC_RESTORE_INTRO, texts.restoreIntro);
  SetText(dialog, IDC_RESTORE_START, texts.restoreButton);
  SetText(dialog, IDCANCEL, texts.closeButton);
  for (int i = 0; i < g_list.count; ++i) {
    WideMessage line;
    if (!StillAsWritten(g_list.entries[i])) line.Add(texts.changedMark);
    line.Add(g_list.entries[i].path.View());
    SendDlgItemMessageW(dialog, IDC_RESTORE_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.CStr()));
  }
}

// Everything the backup put into its folder, this program included, and
// the folder itself; what could not go is added to `left`. True when some
// of it goes only at the next start of Windows.
bool DeleteBackupFolder(WideMessage& left) {
  WidePath folder;
  GetCurrentDirectoryW(folder.Size() - 1, folder.Data());
  bool later = false;
  auto remove = [&](const wchar_t* path, BOOL removed) {
    if (removed) return;
    // A running program cannot delete itself, nor its folder: they go when
    // Windows starts next.
    if (MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) later = true;
    else left.Line().AddWide(path);
  };
  for (int i = 0; i < g_list.count; ++i) {
    const WidePath copy(g_list.entries[i].copyName.View());
    remove(copy.CStr(), DeleteFileW(copy.CStr()));
  }
  for (const char* name : {kRestoreListName, kBackupLogName}) {
    const WidePath file(name);
    remove(file.CStr(), DeleteFileW(file.CStr()));
  }
  // A folder must be empty before it can go, so this program comes before it. Deletes put off to
  // the next start run in the order they were registered, which keeps that true then as well.
  WidePath self;
  GetModuleFileNameW(nullptr, self.Data(), self.Size() - 1);
  remove(self.CStr(), DeleteFileW(self.CStr()));
  // Not the current folder any more, or it could not go.
  SetCurrentDirectoryW(L"..");
  remove(folder.CStr(), RemoveDirectoryW(folder.CStr()));
  return later;
}

// Writes n without leading zeros, for 0 to 999: 42 gives the digits 042, skip 1 and length 2, so
// "42"; 0 gives skip 2 and keeps a single "0".
void AddCount(WideMessage& message, const char* label, int n) {
  const char digits[] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                         static_cast<char>('0' + n % 10)};
  const int skip = n >= 100 ? 0 : n >= 10 ? 1 : 2;
  message.Add(label).Add(std::string_view(digits + skip, 3 - skip));
}

void RestoreFiles(HWND dialog) {
  const UndoTexts& texts = Texts();
  const WidePath log(kBackupLogName);  // in the current folder, the backup's
  int restored = 0, kept = 0, failed = 0;
  WideMessage failures;
  for (int i = 0; i < g_list.count; ++i) {
    const RestoreEntry& entry = g_list.entries[i];
    // Checked again here, since a file may have changed while the dialog was open.
    if (!StillAsWritten(entry)) {
      WideMessage question;
      question.Add(texts.changedQuestion).Line().Add(entry.path.View());
      if (ShowMessage(dialog, question, texts.restoreCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        AppendLogLine(log.CStr(), {texts.logKept, entry.path.View()});
        ++kept;
        continue;
      }
    }
    ++(PutCopyBack(entry, log.CStr(), texts.logRestored, failures) ? restored : failed);
  }
  WideMessage summary;
  AddCount(summary, texts.restoredCount, restored);
  AddCount(summary.Line(), texts.keptCount, kept);
  AddCount(summary.Line(), texts.failedCount, failed);
  ShowMessage(dialog, summary.AddWide(failures.CStr()), texts.restoreCaption,
              MB_OK | (failed ? MB_ICONWARNING : MB_ICONINFORMATION));
  // The copies of files that could not be put back stay where they are.
  if (failed) return;
  // Files the user chose to keep do not prevent this offer; accepting it deletes their copies too.
  WideMessage question;
  WidePath folder;
  GetCurrentDirectoryW(folder.Size() - 1, folder.Data());
  question.Add(texts.deleteQuestion).Line().AddWide(folder.View());
  if (ShowMessage(dialog, question, texts.restoreCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  WideMessage left;
  const bool later = DeleteBackupFolder(left);
  // An empty left means that each path was either deleted or registered for the next start; later
  // tells whether some still wait for it.
  const bool all = !*left.CStr();
  WideMessage done;
  done.Add(all ? texts.deleted : texts.notDeleted).AddWide(left.CStr());
  if (all && later) done.Line().Add(texts.deletedLater);
  ShowMessage(dialog, done, texts.restoreCaption, MB_OK | (all ? MB_ICONINFORMATION : MB_ICONWARNING));
}

}  // namespace

INT_PTR CALLBACK RestoreDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) ShowTexts(dialog);
  if (message != WM_COMMAND) return message == WM_INITDIALOG;
  const int command = LOWORD(wParam);
  if (command == IDC_RESTORE_START) RestoreFiles(dialog);
  // The undo runs once per dialog, which closes after RestoreFiles whatever the outcome. Esc and
  // the close box also arrive as IDCANCEL.
  if (command == IDC_RESTORE_START || command == IDCANCEL) EndDialog(dialog, command);
  return TRUE;
}

bool RunUndoIfListed() {
  HANDLE file = CreateFileW(WidePath(kRestoreListName).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // Only a missing list means there is no undo to run. After another open error the handle is
  // invalid, ReadFile fails, and the user gets the unreadable message below.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return false;
  DWORD got = 0;
  const bool read = ReadFile(file, g_listBytes, sizeof g_listBytes, &got, nullptr);
  CloseHandle(file);
  if (!read || !ReadRestoreList(std::string_view(g_listBytes, got), g_list)) {
    const UndoTexts& texts = Texts();
    ShowMessage(nullptr, WideMessage().Add(texts.listUnreadable), texts.restoreCaption, MB_OK | MB_ICONWARNING);
    return true;
  }
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RESTORE), nullptr, RestoreDialogProc, 0);
  return true;
}

}  // namespace applier
