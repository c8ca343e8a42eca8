// Path correction, the transfer of the new files and the clean-up of the
// start folder. Every path is built from the start folder, never from the
// current folder, which the file dialog may move.
#include "applier/win32/transfer.h"

#include <commctrl.h>
#include <commdlg.h>

#include "applier/core/package_paths.h"
#include "applier/core/transfer_plan.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/checked_file.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/message_box.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/wide_text.h"

namespace applier {

void CorrectPath(HWND dialog, ApplierSession& session) {
  HWND list = session.resultsList;
  const int r = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
  if (r < 0 || r >= session.results.count) return;
  ResultRow& row = session.results.rows[r];
  // The dialog starts from the row's path ("c:\" for a file not found).
  WideText<Text256::Size()> chosen(CellsOf(row).path.View());
  const WideText<16> title{std::string_view("ファイル読み出し")};

  OPENFILENAMEW open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = dialog;
  open.lpstrFilter = L"ALLFile(*.*)\0*.*\0";
  open.nFilterIndex = 1;
  open.lpstrFile = chosen.Data();
  open.nMaxFile = chosen.Size();
  open.lpstrTitle = title.CStr();
  open.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&open)) return;
  chosen.Terminate();
  // A path the code page cannot hold is no row's; nor is anything but a
  // plain file.
  ResultRow corrected = row;
  corrected.found = true;
  if (!StoreWide(chosen.View(), corrected.path) || !ReadFoundFile(corrected)) return;
  row = corrected;
  const RowCells cells = CellsOf(row);
  SetListViewItemText(list, r, 0, cells.path.View());
  SetListViewItemText(list, r, 1, cells.size.View());
  SetListViewItemText(list, r, 2, cells.time.View());
}

namespace {

// The paths of the kept rows, held from the check to their copies.
HeldPath g_held[kMaxResultRows];

void ReleaseHeld(const TransferPlan& plan) {
  for (int e = 0; e < plan.keptCount; ++e) g_held[e].Release();
}

}  // namespace

void TransferFiles(HWND dialog, ApplierSession& session, int chosenItem) {
  const ExchangeItem& item = session.exchangeTable.items[chosenItem < 0 || chosenItem >= kMaxItems ? 0 : chosenItem];
  ResultRows& rows = session.results;
  const TransferPlan plan = PlanTransfer(rows);
  // Every kept file is still the one found, on the path it was found on,
  // before a byte of it is read: else nothing is kept or replaced.
  for (int e = 0; e < plan.keptCount; ++e) {
    const ResultRow& row = rows.rows[plan.keptRows[e]];
    if (g_held[e].Hold(row)) continue;
    ReleaseHeld(plan);
    WideMessage message;
    message.Add("見つけた後でファイルが変わりました。").Line().Add(row.path.View()).Line().Line();
    message.Add("ファイルは置き換えていません。");
    ShowMessage(dialog, message, "ファイル転送", MB_OK | MB_ICONWARNING);
    return;
  }
  // Every old file is kept before the first is replaced, or none is replaced.
  TransferBackup backup;
  if (!backup.Make(dialog, session, item, rows)) return ReleaseHeld(plan);
  bool failed = false;
  for (int r = 0; r < rows.count; ++r) {
    const ResultRow& row = rows.rows[r];
    if (plan.entryOfRow[r] >= 0) g_held[plan.entryOfRow[r]].ReleaseFile();
    Text256 source;
    // A new file is only ever taken from the start folder itself.
    const bool copied = row.found && row.pair < kMaxPairs &&
                        JoinStartFolder(session.startFolder.View(), item.newNames[row.pair].View(), source) &&
                        CopyOverOldFile(source.CStr(), row.path.CStr());
    backup.Note(r, copied, row.path.View());
    if (NoteCopy(rows, plan, r, copied)) {
      // One box: the file, the reason and what was put back.
      ReleaseHeld(plan);
      return backup.PutBack(dialog);
    }
    if (!copied) {
      ShowMessageBox(dialog, "ファイル転送に失敗しました", "ファイル転送", MB_OK | MB_ICONWARNING);
      failed = true;
    }
  }
  ReleaseHeld(plan);
  if (!failed) backup.ShowSuccess(dialog, "ファイルコピーが正常に終了しました。", "交換作業");
}

void RemoveExtractedFiles(const ApplierSession& session) {
  // Only files directly in the start folder: a name with a folder in it
  // would delete something outside the package.
  ListExtractedFiles(session.exchangeTable, session.itemCount, session.startFolder.View(),
                     [](const Text256& path) {
                       const WidePath wide(path.View());
                       if (wide.Ok()) DeleteFileW(wide.CStr());
                     });
}

}  // namespace applier
