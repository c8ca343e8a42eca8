// Results, dialog 5: where each old file of the chosen item was found.
// Row r of the list always stands for pair r.
#include "applier/win32/results_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include "applier/core/result_rows.h"
#include "applier/win32/checked_file.h"
#include "applier/win32/drive_search.h"
#include "applier/win32/message_box.h"
#include "applier/win32/search_notice.h"
#include "applier/win32/system_dlls.h"
#include "applier/win32/transfer.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/title_paint.h"
#include "common/win32/wait_cursor.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

void FillColumnDescriptors(ColumnDescriptor (&descriptors)[kResultColumns]) {
  // Read-only and made at compile time: no .data section in the program.
  static constexpr struct {
    const char* header;
    int width;
  } columns[kResultColumns] = {{"OldFileName", 350}, {"File Size", 70}, {"Date Time", 105}, {"NewFileName", 150}};
  for (int c = 0; c < kResultColumns; ++c) {
    descriptors[c].header.Store(columns[c].header);
    descriptors[c].width = columns[c].width;
  }
}

void InsertResultRow(HWND list, int r, const ResultRow& row, const Text256& newName) {
  InsertListViewRow(list, r, CellsOf(row).path.View());
  ShowRowCells(list, r, row, 1);
  SetListViewItemText(list, r, 3, newName.View());
}

void PaintResultsTitle(HWND dialog, const ApplierSession& session) {
  PaintPlacedTexts(dialog, {{session.titleBlock.title.View(), 3, 4}});
}

// False when the user stopped the search: the list then stays empty.
bool SearchAndFillResults(HWND dialog, ApplierSession& session, int a) {
  WaitCursor wait;
  const ExchangeItem& item = session.exchangeTable.items[a < 0 || a >= kMaxItems ? 0 : a];
  const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
  // One walk of each fixed drive for all the item's old names, on a thread
  // that has its own copy of them.
  DriveSearchJob job;
  job.startFolder = session.startFolder;
  job.count = static_cast<std::size_t>(pairs);
  for (int i = 0; i < pairs; ++i) job.wanted[i].name = item.oldNames[i];
  // Each not-found box comes while the notice still shows the name.
  const auto fill = [&](HWND notice) {
    FillResultsList(dialog, session, item, Span<const WantedFile>(job.wanted, job.count), notice);
  };
  return SearchWithNotice(dialog, session, job, fill);
}

}  // namespace

void ShowRowCells(HWND list, int r, const ResultRow& row, int first) {
  const RowCells cells = CellsOf(row);
  const std::string_view texts[] = {cells.path.View(), cells.size.View(), cells.time.View()};
  for (int c = first; c < 3; ++c) SetListViewItemText(list, r, c, texts[c]);
}

void CreateResultsList(HWND dialog, ApplierSession& session) {
  FillColumnDescriptors(session.columns);
  session.results.count = 0;
  InitCommonControls();
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"SysListView32", L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 45, 770,
                              175, dialog, reinterpret_cast<HMENU>(IDC_RESULTS_LIST),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
  session.resultsList = list;
  const LRESULT extended = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               extended | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The frame lies over the whole face: kept behind every control, the list
  // made here included, so that painting it never covers them.
  SetWindowPos(GetDlgItem(dialog, IDC_RESULTS_FACE_FRAME), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int c = 0; c < kResultColumns; ++c) {
    ColumnDescriptor& descriptor = session.columns[c];
    WideText<decltype(descriptor.header)::Size()> header(descriptor.header.View());
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = descriptor.width;
    column.pszText = header.Data();
    column.iSubItem = c;
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
}

// The dialog is not shown yet while its list fills, so the not-found boxes
// may come up with the list's redraw off.
void FillResultsList(HWND dialog, ApplierSession& session, const ExchangeItem& item,
                     Span<const WantedFile> wanted, HWND notice) {
  ListViewRedrawPause pause(session.resultsList);
  ResultRows& results = session.results;
  results.count = 0;
  const int pairs = static_cast<int>(wanted.size() < kMaxResultRows ? wanted.size() : kMaxResultRows);
  for (int i = 0; i < pairs; ++i) {
    session.searchText = item.oldNames[i];
    ResultRow& row = results.rows[i];
    row.pair = i;
    row.outcome = kRowWaiting;
    // The file's identity is taken now, as it was found.
    row.path = wanted[i].foundPath;
    row.found = wanted[i].found && ReadFoundFile(row);
    if (!row.found) {
      row.path.Clear();
      ShowSearchProgress(session, notice, item.oldNames[i].View(), "");
      ShowMessageBox(dialog, "転送先のファイルが見つかりませんでした。", "ファイル検索", MB_OK | MB_ICONWARNING);
      WaitCursor::ShowAgain();
    }
    results.count = i + 1;
    InsertResultRow(session.resultsList, i, row, item.newNames[i]);
  }
}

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
  if (!ShowOpenFileDialog(&open)) return;
  chosen.Terminate();
  // A path the code page cannot hold is no row's; nor is anything but a
  // plain file.
  ResultRow corrected = row;
  corrected.found = true;
  if (!StoreWide(chosen.View(), corrected.path) || !ReadFoundFile(corrected)) return;
  row = corrected;
  ShowRowCells(list, r, row);
}

INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ApplierSession* session = SessionOfDialog(dialog, message, lParam);
  if (!session) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      CreateResultsList(dialog, *session);
      // A stopped search goes back to the item choice, as キャンセル does,
      // before the dialog was ever shown.
      if (!SearchAndFillResults(dialog, *session, session->chosenItem))
        LeaveDialog(dialog, *session, kStateItemChoice);
      return TRUE;
    case WM_PAINT:
      PaintResultsTitle(dialog, *session);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_RESULTS_CANCEL:
          LeaveDialog(dialog, *session, kStateItemChoice);
          break;
        case IDC_RESULTS_TRANSFER:
          TransferFiles(dialog, *session, session->chosenItem);
          LeaveDialog(dialog, *session, kStateFinish);
          break;
        case IDC_RESULTS_CORRECT:
          CorrectPath(dialog, *session);
          break;
      }
      return TRUE;
  }
  return HandleDialogEnd(dialog, message, *session) ? TRUE : FALSE;
}

}  // namespace applier
