// Cell access on a report-style list view through its ANSI messages, and
// the redraw pause for filling many rows, shared by every list of both
// programs. Windows builds only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

// Every cell is a text of at most 255 bytes: the setters copy it into a
// zero-ended 256-byte text, as the messages want it.

// LVM_GETITEMTEXTA into a 256-byte text: at most 255 bytes of the cell.
inline Text256 ReadListViewCell(HWND list, int row, int column) {
  Text256 text;
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text.Data();
  item.cchTextMax = Text256::Size();
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  text.Terminate();
  return text;
}

// The same bytes appended to out, read straight into its end: no copy.
inline void AppendListViewCell(HWND list, int row, int column, std::string& out) {
  const std::size_t at = out.size();
  out.resize(at + Text256::Size());
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = &out[at];
  item.cchTextMax = Text256::Size();
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  const void* zero = std::memchr(&out[at], 0, Text256::kCapacity);
  out.resize(zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - &out[at]) + at
                  : at + Text256::kCapacity);
}

// LVM_INSERTITEMA: a new row at `row` with the text of column 0.
inline void InsertListViewRow(HWND list, int row, std::string_view firstCell) {
  Text256 copy(firstCell);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = copy.Data();
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// LVM_SETITEMTEXTA: the text of one cell of an existing row.
inline void SetListViewItemText(HWND list, int row, int column, std::string_view text) {
  Text256 copy(text);
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = copy.Data();
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

// Every fill or clear of many rows holds one of these for the list while it
// runs: it keeps the list's redraw off, since a visible list repaints after
// every row otherwise, which under Wine costs some 30 ms a row. The
// outermost pause of a list turns its redraw back on and invalidates the list
// once; inner ones (a clear inside a fill) leave the redraw to it.
class ListViewRedrawPause {
 public:
  explicit ListViewRedrawPause(HWND list) : list_(list) {
    const UINT_PTR depth = Depth();
    if (depth == 0) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SetPropA(list_, kDepthProperty, reinterpret_cast<HANDLE>(depth + 1));
  }
  ~ListViewRedrawPause() {
    const UINT_PTR depth = Depth();
    if (depth > 1) {
      SetPropA(list_, kDepthProperty, reinterpret_cast<HANDLE>(depth - 1));
      return;
    }
    RemovePropA(list_, kDepthProperty);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
  }
  ListViewRedrawPause(const ListViewRedrawPause&) = delete;
  ListViewRedrawPause& operator=(const ListViewRedrawPause&) = delete;

 private:
  static constexpr const char* kDepthProperty = "ListViewRedrawPauses";
  UINT_PTR Depth() const { return reinterpret_cast<UINT_PTR>(GetPropA(list_, kDepthProperty)); }
  HWND list_;
};
