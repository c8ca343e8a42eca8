// Results, dialog 5: where each old file of the chosen item was found.
// Row r of the list always stands for pair r.
#include <windows.h>

#include <commctrl.h>

#include "applier/applier_tables.h"
#include "applier/dialogs.h"
#include "applier/result_rows.h"
#include "applier/resources/resource_ids.h"
#include "common/list_view_cells.h"

namespace applier {

// Set by CreateResultsList; InsertResultRow writes to it, so the list must be made before the
// first row.
HWND g_resultsList = nullptr;

namespace {

struct ColumnDescriptor {
  // Kept as a writable buffer because LVCOLUMNA's pszText is a non-const pointer.
  FixedText<20> header;
  int width = 0;
};

ColumnDescriptor g_columns[kResultColumns];

void FillColumnDescriptors() {
  // The widths are pixels: 350 + 70 + 105 + 150 = 675, which leaves room for a vertical scroll bar
  // in the 770 wide list.
  const struct {
    const char* header;
    int width;
  } columns[kResultColumns] = {{"OldFileName", 350}, {"File Size", 70}, {"Date Time", 105}, {"NewFileName", 150}};
  for (int c = 0; c < kResultColumns; ++c) {
    g_columns[c].header.Store(columns[c].header);
    g_columns[c].width = columns[c].width;
  }
}

// The row has to exist before its other cells can be set. Rows must come in ascending order
// without gaps, since a list view puts an index past its end at the end.
void InsertResultRow(int row, const ResultRow& texts) {
  InsertListViewRow(g_resultsList, row, texts.path.View());
  SetListViewItem(g_resultsList, row, 1, texts.size.View());
  SetListViewItem(g_resultsList, row, 2, texts.time.View());
  SetListViewItem(g_resultsList, row, 3, texts.newName.View());
}

// BeginPaint also validates the update region; without it Windows would go on sending WM_PAINT.
void PaintResultsTitle(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 3, 4, g_titleBlock.title.CStr(), static_cast<int>(g_titleBlock.title.Length()));
  EndPaint(dialog, &paint);
}

}  // namespace

// Reads the directory entry and doesn't open the file, so a file another program holds exclusively
// still gives its stamp. On false the stamp is left untouched.
bool ReadFileStamp(const char* path, FileStamp& stamp) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  SYSTEMTIME time = {};
  FileTimeToSystemTime(&data.ftLastWriteTime, &time);  // kept in UTC, as the file system has it
  stamp.sizeLow = data.nFileSizeLow;
  stamp.year = time.wYear, stamp.month = time.wMonth, stamp.day = time.wDay;
  stamp.hour = time.wHour, stamp.minute = time.wMinute;
  FindClose(find);
  return true;
}

void CreateResultsList(HWND dialog) {
  FillColumnDescriptors();
  // Registers the SysListView32 class, which must be known before the window is created.
  InitCommonControls();
  g_resultsList = CreateWindowExA(WS_EX_CLIENTEDGE, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 45,
                                  770, 175, dialog, reinterpret_cast<HMENU>(IDC_RESULTS_LIST),
                                  reinterpret_cast<HINSTANCE>(GetWindowLongA(dialog, GWL_HINSTANCE)), nullptr);
  // A mask of 0 in the set message replaces the whole extended style, so the current bits are read
  // first and kept.
  const LRESULT extended = SendMessageA(g_resultsList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageA(g_resultsList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               extended | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The frame lies over the whole face: kept behind every control, the list
  // made here included, so that painting it never covers them.
  SetWindowPos(GetDlgItem(dialog, IDC_RESULTS_FACE_FRAME), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int c = 0; c < kResultColumns; ++c) {
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // Only the size column is right-aligned, so that its digits line up.
    column.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = g_columns[c].width;
    column.pszText = g_columns[c].header.Data();
    column.iSubItem = c;
    SendMessageA(g_resultsList, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
}

// Runs the search and fills the list in one blocking call; the notice is modeless, so creating it
// returns at once and the search can start.
void SearchAndFillResults(HWND dialog, int a) {
  HWND notice = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SEARCH_NOTICE), dialog,
                                   SearchNoticeProc, 0);
  ShowWindow(notice, SW_SHOWNORMAL);

  // An index outside the table falls back to item 0.
  const ExchangeItem& item = g_exchangeTable.items[a < 0 || a >= kMaxItems ? 0 : a];
  // Clamped so that the loops stay inside wanted: a count of -3 gives 0 rows, kMaxPairs + 2 gives
  // kMaxPairs.
  const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
  // One walk of each fixed drive for all the item's old names.
  static WantedFile wanted[kMaxPairs];
  // The array is static and still holds the previous search's results, so each entry in use is
  // reset.
  for (int i = 0; i < pairs; ++i) wanted[i] = WantedFile{item.oldNames[i], {}, false};
  SearchFixedDrives(Span<WantedFile>(wanted, pairs), notice);

  for (int i = 0; i < pairs; ++i) {
    g_searchText = item.oldNames[i];
    FileStamp stamp;
    // A file that was found but whose stamp can no longer be read is treated as not found.
    if (wanted[i].found && ReadFileStamp(wanted[i].foundPath.CStr(), stamp)) {
      InsertResultRow(i, MakeFoundRow(wanted[i].foundPath.View(), stamp, item.newNames[i].View()));
      continue;
    }
    MessageBoxA(dialog, "転送先のファイルが見つかりませんでした。", "ファイル検索", MB_OK | MB_ICONWARNING);
    // A missing file still takes its row: with pair 1 of 0 to 2 missing, pair 2 stays in row 2.
    InsertResultRow(i, MakeNotFoundRow(item.newNames[i].View()));
  }
  EndDialog(notice, IDOK);
}

INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CreateResultsList(dialog);
      // Runs inside WM_INITDIALOG, so the rows are complete before the user can press a button.
      SearchAndFillResults(dialog, g_chosenItem);
      return TRUE;
    case WM_PAINT:
      PaintResultsTitle(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_RESULTS_CANCEL:
          // Cancel goes back to the item choice, whereas WM_CLOSE ends in kStateFinish.
          g_applierState = kStateItemChoice;
          DestroyWindow(dialog);
          break;
        case IDC_RESULTS_TRANSFER:
          // Must come before DestroyWindow, because the transfer is handed this dialog.
          TransferFiles(dialog, g_chosenItem);
          g_applierState = kStateFinish;
          DestroyWindow(dialog);
          break;
        case IDC_RESULTS_CORRECT:
          // No state change here: the dialog stays open after a correction.
          CorrectPath(dialog);
          break;
      }
      return TRUE;
    case WM_CLOSE:
      g_applierState = kStateFinish;
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // Each way of closing goes through DestroyWindow and so ends here, where the quit message
      // stops the message loop.
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace applier
