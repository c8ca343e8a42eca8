// Results, dialog 5: where each old file of the chosen item was found,
// and what it is by the package's version list. Row r of the list is
// session row r.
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
#include "common/win32/file_layer_win32.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/string_table.h"
#include "common/win32/title_paint.h"
#include "common/win32/wait_cursor.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

// Every match of each name, with its state, collected by the search's thread.
FoundMatches g_matches{};

void FillColumnDescriptors(ColumnDescriptor (&descriptors)[kResultColumns]) {
  // Read-only and made at compile time: no .data section in the program.
  static constexpr short kWidths[kResultColumns] = {350, 70, 105, 150, 85};
  for (int c = 0; c < kResultColumns; ++c) {
    const std::wstring_view head = UiTextView(GetModuleHandleW(nullptr), IDS_COLUMN_FIRST + c);
    const std::size_t length = head.size() < 19 ? head.size() : 19;
    for (std::size_t i = 0; i < 20; ++i) descriptors[c].header[i] = i < length ? head[i] : 0;
    descriptors[c].width = kWidths[c];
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

// The chosen item's part of the start folder's version list into the
// session; false when the list is there but cannot be read or is damaged.
bool ReadVersions(ApplierSession& session, int item, int pairs) {
  session.hasVersionList = session.knowsOld = false;
  WidePath path;
  if (!StartFolderFile(session, kVersionListFileName, path)) return true;
  const FileHandle file =
      HoldHandle(CreateFileW(path.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // No list: a package made before lists were, read as it always was.
  if (!file.Valid()) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // One byte past the limit: a longer list is refused, not cut.
  static char bytes[kVersionListReadLimit + 1];
  std::size_t total = 0;
  if (!ReadWholeFileInto(file, bytes, sizeof bytes, total).Ok() || ReadItemVersions(std::string_view(bytes, total), item, session.versions) != VersionListError::kNone)
    return false;
  session.hasVersionList = true;
  session.knowsOld = KnowsOldVersions(Span<const PairVersions>(session.versions, static_cast<std::size_t>(pairs)));
  return true;
}

// The state to go to instead of the list: the item choice when the user
// stopped the search (the list then stays empty), the end when the version
// list is damaged; -1 when the list is filled.
std::int32_t SearchAndFillResults(HWND dialog, ApplierSession& session, int a) {
  WaitCursor wait;
  const ExchangeItem& item = session.exchangeTable.items[a < 0 || a >= kMaxItems ? 0 : a];
  const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
  // A damaged version list judges no file: nothing is searched or replaced.
  if (!ReadVersions(session, a, pairs)) {
    ShowTextBox(dialog, IDS_DAMAGED_VERSION_LIST, IDS_SEARCH_CAPTION, MB_OK | MB_ICONERROR);
    return kStateFinish;
  }
  // One walk of each fixed drive for all the item's old names, on a thread
  // that has its own copy of them.
  DriveSearchJob job;
  job.matches = &g_matches;
  job.versions = session.hasVersionList ? session.versions : nullptr;
  job.startFolder = session.startFolder;
  job.count = static_cast<std::size_t>(pairs);
  for (int i = 0; i < pairs; ++i) job.wanted[i].name = item.oldNames[i];
  // Each not-found box comes while the notice still shows the name.
  const auto fill = [&](HWND notice) {
    FillResultsList(dialog, session, item, g_matches, pairs, notice);
  };
  return SearchWithNotice(dialog, session, job, fill) ? -1 : kStateItemChoice;
}

}  // namespace

bool ReadItemVersionList(ApplierSession& session, int item, int pairs) { return ReadVersions(session, item, pairs); }

// One text per StateName after kNone, in the enum's order.
static_assert(IDS_STATE_NO_WHOLE_FILE - IDS_STATE_KNOWN_OLD ==
              static_cast<int>(StateName::kNoWholeFile) - static_cast<int>(StateName::kKnownOld));

StateText StateCellText(StateCell cell, LANGID language) {
  StateText text;
  if (cell.name == StateName::kNone) return text;
  const HINSTANCE module = GetModuleHandleW(nullptr);
  std::size_t length = 0;
  // Pieces that no longer fit are left out.
  const auto add = [&](std::wstring_view piece) {
    if (length + piece.size() > StateText::kCapacity) return;
    for (wchar_t unit : piece) text.Data()[length++] = unit;
  };
  add(UiTextView(module, IDS_STATE_KNOWN_OLD + static_cast<UINT>(cell.name) - 1, language));
  if (cell.others) {
    add(UiTextView(module, IDS_OTHERS_BEFORE, language));
    wchar_t digits[3];
    int n = 0;
    for (unsigned v = cell.others; v; v /= 10) digits[2 - n++] = static_cast<wchar_t>(L'0' + v % 10);
    add(std::wstring_view(digits + 3 - n, static_cast<std::size_t>(n)));
    add(UiTextView(module, IDS_OTHERS_AFTER, language));
  }
  return text;
}

void ShowRowCells(HWND list, int r, const ResultRow& row, int first) {
  const RowCells cells = CellsOf(row);
  const std::string_view texts[] = {cells.path.View(), cells.size.View(), cells.time.View()};
  for (int c = first; c < 3; ++c) SetListViewItemText(list, r, c, texts[c]);
  StateText state = StateCellText(cells.state);
  LVITEMW item{};
  item.iSubItem = 4;
  item.pszText = state.Data();
  SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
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
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = descriptor.width;
    column.pszText = descriptor.header;
    column.iSubItem = c;
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
}

// The dialog is not shown yet while its list fills, so the not-found boxes
// may come up with the list's redraw off.
void FillResultsList(HWND dialog, ApplierSession& session, const ExchangeItem& item, const FoundMatches& matches,
                     int pairs, HWND notice) {
  ListViewRedrawPause pause(session.resultsList);
  ResultRows& results = session.results;
  results.count = 0;
  if (pairs > kMaxPairs) pairs = kMaxPairs;
  for (int i = 0; i < pairs; ++i) {
    session.searchText = item.oldNames[i];
    const Span<const ResultRow> found(matches.rows[i], matches.count[i]);
    const int from = results.count;
    AddPairRows(results, i, found, session.knowsOld, pairs - i - 1);
    if (found.empty()) {
      ShowSearchProgress(session, notice, item.oldNames[i].View(), "");
      ShowTextBox(dialog, IDS_OLD_FILE_NOT_FOUND, IDS_SEARCH_CAPTION, MB_OK | MB_ICONWARNING);
      WaitCursor::ShowAgain();
    }
    for (int r = from; r < results.count; ++r) InsertResultRow(session.resultsList, r, results.rows[r], item.newNames[i]);
  }
}

void CorrectPath(HWND dialog, ApplierSession& session) {
  HWND list = session.resultsList;
  const int r = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
  if (r < 0 || r >= session.results.count) return;
  ResultRow& row = session.results.rows[r];
  // The dialog starts from the row's path ("c:\" for a file not found).
  WideText<Text256::Size()> chosen(CellsOf(row).path.View());
  const UiText title = LoadUiText(GetModuleHandleW(nullptr), IDS_OPEN_TITLE);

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
  // The chosen file is judged as a found one is.
  corrected.state = CheckFileState(corrected, session.hasVersionList ? &session.versions[row.pair] : nullptr);
  corrected.others = 0;
  corrected.outcome = kRowWaiting;
  row = corrected;
  ShowRowCells(list, r, row);
}

INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ApplierSession* session = SessionOfDialog(dialog, message, lParam);
  if (!session) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      ShowDialogTexts(dialog, IDS_RESULTS_TEXTS, IDC_RESULTS_CREDIT - 100);
      CreateResultsList(dialog, *session);
      // A stopped search goes back to the item choice, as キャンセル does,
      // before the dialog was ever shown; a damaged package ends the run.
      if (const std::int32_t next = SearchAndFillResults(dialog, *session, session->chosenItem); next >= 0)
        LeaveDialog(dialog, *session, next);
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
