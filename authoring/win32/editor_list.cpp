#include "authoring/win32/editor_list.h"

#include <commctrl.h>

#include <string>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/wide_text.h"

namespace {
constexpr UINT kRowMarks = LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED;

// The mask limits the change to the three marks, so a state of 0 clears them and leaves the row's
// other state bits alone.
void SetRowMarks(HWND list, int row, UINT state) {
  LVITEMW item{};
  item.stateMask = kRowMarks;
  item.state = state;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}
}  // namespace

HWND CreateEditorList(HWND dialog, int width, int height) {
  InitCommonControls();
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                              0, 0, width, height, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DIALOG_LIST)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
  // The present extended styles are read first because a wParam of 0 makes the set message replace
  // all of them.
  const LRESULT styles = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  return list;
}

void InsertEditorColumn(HWND list, int column, UINT headerId, int width) {
  std::wstring text = UiString(headerId);
  LVCOLUMNW format{};
  format.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  format.fmt = LVCFMT_LEFT;
  format.cx = width;
  format.pszText = text.data();
  format.iSubItem = column;
  SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&format));
}

int CountRows(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int SelectedRow(HWND list) {
  // Starting at -1 makes the search begin with row 0 itself.
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void DeleteRow(HWND list, int row) {
  SendMessageW(list, LVM_DELETEITEM, row, 0);
  // With 3 rows, deleting row 1 leaves 2, and the old row 2 is now row 1 and loses its marks.
  // Deleting row 2 instead leaves no row at that index, so nothing is unmarked.
  if (row < CountRows(list)) UnmarkRow(list, row);
}

void UnmarkRow(HWND list, int row) { SetRowMarks(list, row, 0); }

void MarkClickedRows(HWND list) {
  const int count = CountRows(list);
  for (int row = 0; row < count; ++row) {
    const UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
    SetRowMarks(list, row, state ? kRowMarks : 0);
  }
}

Text256 ReadEditorText(HWND dialog, int control, UINT captionId) {
  Text256 text;
  ReadTypedText(dialog, control, captionId, text);
  return text;
}

void MarkRowsOnListClick(const NMHDR& notice) {
  if (notice.idFrom == IDC_DIALOG_LIST && notice.code == static_cast<UINT>(NM_CLICK)) MarkClickedRows(notice.hwndFrom);
}
