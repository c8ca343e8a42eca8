#include "authoring/win32/editor_list.h"

#include <commctrl.h>

#include <string>

#include "authoring/win32/resources/resource_ids.h"

namespace {
constexpr UINT kRowMarks = LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED;

void SetRowMarks(HWND list, int row, UINT state) {
  LVITEMA item{};
  item.stateMask = kRowMarks;
  item.state = state;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}
}  // namespace

HWND CreateEditorList(HWND dialog, int width, int height) {
  InitCommonControls();
  HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                              0, 0, width, height, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DIALOG_LIST)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE)), nullptr);
  const LRESULT styles = SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  return list;
}

void InsertEditorColumn(HWND list, int column, const char* header, int width) {
  std::string text(header);
  LVCOLUMNA format{};
  format.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  format.fmt = LVCFMT_LEFT;
  format.cx = width;
  format.pszText = text.data();
  format.iSubItem = column;
  SendMessageA(list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&format));
}

int CountRows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

int SelectedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void DeleteRow(HWND list, int row) {
  SendMessageA(list, LVM_DELETEITEM, row, 0);
  if (row < CountRows(list)) UnmarkRow(list, row);
}

void UnmarkRow(HWND list, int row) { SetRowMarks(list, row, 0); }

void MarkClickedRows(HWND list) {
  const int count = CountRows(list);
  for (int row = 0; row < count; ++row) {
    const UINT state = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
    SetRowMarks(list, row, state ? kRowMarks : 0);
  }
}

Text256 ReadControlText(HWND dialog, int control) {
  Text256 text;
  GetDlgItemTextA(dialog, control, text.Data(), Text256::Size());
  text.Terminate();
  return text;
}

void MarkRowsOnListClick(const NMHDR& notice) {
  if (notice.idFrom == IDC_DIALOG_LIST && notice.code == static_cast<UINT>(NM_CLICK)) MarkClickedRows(notice.hwndFrom);
}
