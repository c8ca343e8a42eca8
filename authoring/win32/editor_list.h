// The list view both exchange editors make at WM_INITDIALOG, and the row
// operations they share. Texts are read in 256-byte buffers.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/fixed_text.h"
#include "common/win32/list_view_cells.h"  // cell reads and writes

// The dialog's list control (IDC_DIALOG_LIST) at pixel (0, 0): report view, single selection, full-row
// selection and grid lines, no icons, no sorting, no label editing.
HWND CreateEditorList(HWND dialog, int width, int height);
void InsertEditorColumn(HWND list, int column, UINT headerId, int width);  // header: a text of the tables

int CountRows(HWND list);
int SelectedRow(HWND list);  // -1 when none
void DeleteRow(HWND list, int row);  // and unmarks the row that moves up into its place
void UnmarkRow(HWND list, int row);  // not selected, focused or drop-highlighted

// After a click: rows selected or focused get all three marks, so the row
// stays visible while the focus is in the edit box; the others lose them.
void MarkClickedRows(HWND list);

// The editors' WM_NOTIFY: a click in the editor list marks its rows.
void MarkRowsOnListClick(const NMHDR& notice);

// The text of an edit box or a combo box's field, at most 255 bytes; empty
// when it holds a character code page 932 lacks, which a message captioned
// by text `captionId` then refuses.
Text256 ReadEditorText(HWND dialog, int control, UINT captionId);
