// Cell access on a report-style list view through its wide messages, and
// the redraw pause for filling many rows, shared by every list of both
// programs. Windows builds only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "common/win32/wide_text.h"

// Every cell is a text of at most 255 bytes of code page 932: the setters
// cut it there (between characters) and hand it to the control as UTF-16; the readers convert the
// control's UTF-16 back (a cell that was set here always converts back).

namespace list_view_cells {
// The cell's UTF-16 text; at most 255 units, as a cell never holds more.
inline void ReadWideCell(HWND list, int row, int column, WideText<Text256::Size()>& wide) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.Data();
  item.cchTextMax = wide.Size();
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  wide.Terminate();
}

// Bytes of code page 932 for at most 255 UTF-16 units.
constexpr std::size_t kCellBytes = 2 * Text256::kCapacity + 1;
}  // namespace list_view_cells

// LVM_GETITEMTEXTW into a 256-byte text: at most 255 bytes of the cell.
inline Text256 ReadListViewCell(HWND list, int row, int column) {
  WideText<Text256::Size()> wide;
  list_view_cells::ReadWideCell(list, row, column, wide);
  char bytes[list_view_cells::kCellBytes];
  WideToCp932(wide.View(), bytes, sizeof bytes);
  return Text256(std::string_view(bytes));
}

// The same bytes appended to out, converted straight into its end.
inline void AppendListViewCell(HWND list, int row, int column, std::string& out) {
  WideText<Text256::Size()> wide;
  list_view_cells::ReadWideCell(list, row, column, wide);
  const std::size_t at = out.size();
  out.resize(at + list_view_cells::kCellBytes);
  WideToCp932(wide.View(), &out[at], list_view_cells::kCellBytes);
  const std::size_t length = std::strlen(&out[at]);
  out.resize(at + (length < Text256::kCapacity ? length : Text256::kCapacity));
}

// LVM_INSERTITEMW: a new row at `row` with the text of column 0.
inline void InsertListViewRow(HWND list, int row, std::string_view firstCell) {
  WideText<Text256::Size()> wide(Cp932Prefix(firstCell, Text256::kCapacity));
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = wide.Data();
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// LVM_SETITEMTEXTW: the text of one cell of an existing row.
inline void SetListViewItemText(HWND list, int row, int column, std::string_view text) {
  WideText<Text256::Size()> wide(Cp932Prefix(text, Text256::kCapacity));
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.Data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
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
    if (depth == 0) SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SetPropW(list_, kDepthProperty, reinterpret_cast<HANDLE>(depth + 1));
  }
  ~ListViewRedrawPause() {
    const UINT_PTR depth = Depth();
    if (depth > 1) {
      SetPropW(list_, kDepthProperty, reinterpret_cast<HANDLE>(depth - 1));
      return;
    }
    RemovePropW(list_, kDepthProperty);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
  }
  ListViewRedrawPause(const ListViewRedrawPause&) = delete;
  ListViewRedrawPause& operator=(const ListViewRedrawPause&) = delete;

 private:
  static constexpr const wchar_t* kDepthProperty = L"ListViewRedrawPauses";
  UINT_PTR Depth() const { return reinterpret_cast<UINT_PTR>(GetPropW(list_, kDepthProperty)); }
  HWND list_;
};
