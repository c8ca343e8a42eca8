// The main file list's rows as they live in the list view control.
#pragma once

#include <windows.h>

#include "authoring/core/exchange_model.h"

// FileListRows on a report-style list view; each cell is read in a 256-byte
// buffer.
class ListViewRows : public FileListRows {
 public:
  explicit ListViewRows(HWND list) : list_(list) {}

  int Count() const override;
  Text256 Cell(int row, int column) const override;
  void DeleteAll() override;
  void Insert(int row, std::string_view fileName) override;
  void SetCell(int row, int column, std::string_view text) override;

  // Adds a row after the last one.
  void Append(std::string_view name, std::string_view folder, std::string_view size, std::string_view time);

 private:
  HWND list_;
};

// Creates the file list as control 300 of the main window: report view,
// grid lines, full-row selection, no image list, the four columns.
HWND CreateFileListControl(HWND parent);
