// The main file list's rows as they live in the list view control.
#pragma once

#include <windows.h>

#include <optional>

#include "authoring/core/exchange_model.h"
#include "common/win32/list_view_cells.h"

// FileListRows on a report-style list view; each cell is read in a 256-byte
// buffer. From its first change of the rows until it goes away the list's
// redraw is off, so a fill or clear through it repaints the list once: keep
// it no longer than the change (not across a message box).
class ListViewRows : public FileListRows {
 public:
  explicit ListViewRows(HWND list) : list_(list) {}

  int Count() const override;
  Text256 Cell(int row, int column) const override;
  void AppendCell(int row, int column, std::string& out) const override;
  void DeleteAll() override;
  void Insert(int row, std::string_view fileName) override;
  void SetCell(int row, int column, std::string_view text) override;

  // Adds a row after the last one.
  void Append(std::string_view name, std::string_view folder, std::string_view size, std::string_view time);

 private:
  void PauseRedraw();

  HWND list_;
  std::optional<ListViewRedrawPause> pause_;
};

// Creates the file list as the main window's control IDC_FILE_LIST: report view,
// grid lines, full-row selection, no image list, the four columns.
HWND CreateFileListControl(HWND parent);
