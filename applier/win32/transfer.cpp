// Path correction, the transfer of the new files and the clean-up of the
// start folder. Every path is built from the start folder, never from the
// current folder, which the file dialog may move.
#include "applier/win32/transfer.h"

#include <commctrl.h>
#include <commdlg.h>

#include "applier/core/package_paths.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/message_box.h"
#include "applier/win32/system_dlls.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/wide_text.h"

namespace applier {

bool ReadFileStamp(const char* path, FileStamp& stamp) {
  const WidePath wide{std::string_view(path)};
  WIN32_FIND_DATAW data;
  HANDLE find = wide.Ok() ? FindFirstFileW(wide.CStr(), &data) : INVALID_HANDLE_VALUE;
  if (find == INVALID_HANDLE_VALUE) return false;
  SYSTEMTIME time = {};
  FileTimeToSystemTime(&data.ftLastWriteTime, &time);  // kept in UTC, as the file system has it
  stamp.sizeLow = data.nFileSizeLow;
  stamp.year = time.wYear, stamp.month = time.wMonth, stamp.day = time.wDay;
  stamp.hour = time.wHour, stamp.minute = time.wMinute;
  FindClose(find);
  return true;
}

void CorrectPath(HWND dialog, const ApplierSession& session) {
  HWND list = session.resultsList;
  const int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
  if (row < 0) return;
  // The dialog starts from the row's path.
  WideText<Text256::Size()> chosen(ReadListViewCell(list, row, 0).View());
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
  if (!ShowOpenFileDialog(&open)) return;
  chosen.Terminate();
  // A path the code page cannot hold is no row's.
  Text256 file;
  if (!StoreWide(chosen.View(), file)) return;

  FileStamp stamp;
  if (!ReadFileStamp(file.CStr(), stamp)) return;
  FixedText<40> size, time;
  FormatStamp(stamp, size, time);
  SetListViewItemText(list, row, 0, file.View());
  SetListViewItemText(list, row, 1, size.View());
  SetListViewItemText(list, row, 2, time.View());
}

void TransferFiles(HWND dialog, const ApplierSession& session, int chosenItem) {
  const ExchangeItem& item = session.exchangeTable.items[chosenItem < 0 || chosenItem >= kMaxItems ? 0 : chosenItem];
  HWND list = session.resultsList;
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // Every old file is kept before the first is replaced, or none is replaced.
  TransferBackup backup;
  if (!backup.Make(dialog, session, item, list, rows)) return;
  bool failed = false;
  for (int r = 0; r < rows; ++r) {
    const Text256 target = ReadListViewCell(list, r, 0);
    Text256 source;
    // A new file is only ever taken from the start folder itself.
    const bool copied = r < kMaxPairs && JoinStartFolder(session.startFolder.View(), item.newNames[r].View(), source) &&
                        CopyOverOldFile(source.CStr(), target.CStr());
    const bool stop = backup.Note(r, copied, target.View());
    if (!copied) {
      ShowMessageBox(dialog, "ファイル転送に失敗しました", "ファイル転送", MB_OK | MB_ICONWARNING);
      failed = true;
    }
    if (stop) return backup.PutBack(dialog);
  }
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
