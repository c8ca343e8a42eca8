// Cell access on a report-style list view through its ANSI messages, shared
// by every list of both programs. Windows builds only.
#pragma once

#include <windows.h>

#include <commctrl.h>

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

// LVM_INSERTITEMA: a new row at `row` with the text of column 0.
inline void InsertListViewRow(HWND list, int row, std::string_view firstCell) {
  Text256 copy(firstCell);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = copy.Data();
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// LVM_SETITEMA: the text of one cell of an existing row.
inline void SetListViewItem(HWND list, int row, int column, std::string_view text) {
  Text256 copy(text);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = copy.Data();
  SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// LVM_SETITEMTEXTA: the same through the text-only message.
inline void SetListViewItemText(HWND list, int row, int column, std::string_view text) {
  Text256 copy(text);
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = copy.Data();
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}
