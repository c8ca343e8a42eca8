#include "authoring/win32/file_list_view.h"

#include <commctrl.h>

#include <string>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/wide_text.h"

int ListViewRows::Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

Text256 ListViewRows::Cell(int row, int column) const { return ReadListViewCell(list_, row, column); }

void ListViewRows::AppendCell(int row, int column, std::string& out) const {
  AppendListViewCell(list_, row, column, out);
}

void ListViewRows::DeleteAll() {
  PauseRedraw();
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
}

void ListViewRows::Insert(int row, std::string_view fileName) {
  PauseRedraw();
  InsertListViewRow(list_, row, fileName);
}

void ListViewRows::SetCell(int row, int column, std::string_view text) {
  PauseRedraw();
  SetListViewItemText(list_, row, column, text);
}

void ListViewRows::PauseRedraw() {
  // Later calls keep the pause already held; a null list gets none.
  if (!pause_ && list_) pause_.emplace(list_);
}

void ListViewRows::Append(std::string_view name, std::string_view folder, std::string_view size,
                          std::string_view time) {
  // The count before the insert is the new row's zero-based index: with 5 rows it is 5. The insert
  // must come first, because columns 1 to 3 are subitems of an existing row.
  const int row = Count();
  Insert(row, name);
  SetCell(row, 1, folder);
  SetCell(row, 2, size);
  SetCell(row, 3, time);
}

namespace {
struct FileListColumn {
  UINT header;  // a text of the tables
  int width;
  int format;
};
constexpr FileListColumn kColumns[kFileListColumns] = {
    {IDS_COLUMN_FILE_NAME, 180, LVCFMT_LEFT},
    {IDS_COLUMN_FOLDER, 200, LVCFMT_LEFT},
    {IDS_COLUMN_FILE_SIZE, 80, LVCFMT_RIGHT},
    {IDS_COLUMN_DATE_TIME, 120, LVCFMT_LEFT},
};
}  // namespace

HWND CreateFileListControl(HWND parent) {
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 340,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FILE_LIST)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  const LRESULT styles = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  for (int i = 0; i < kFileListColumns; ++i) {
    std::wstring header = UiString(kColumns[i].header);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = kColumns[i].format;
    column.cx = kColumns[i].width;
    column.pszText = header.data();
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}
