// A file list held in memory: the FileListRows of tests and of the tools that have
// no list view control.
#pragma once

#include <vector>

#include "authoring/core/exchange_model.h"

class MemoryFileList : public FileListRows {
 public:
  using Row = std::array<Text256, kFileListColumns>;

  int Count() const override { return static_cast<int>(rows_.size()); }
  Text256 Cell(int row, int column) const override { return rows_.at(row)[column]; }
  void DeleteAll() override { rows_.clear(); }
  void Insert(int row, std::string_view fileName) override {
    Row added;
    added[0].Store(fileName);
    rows_.insert(rows_.begin() + row, added);
  }
  void SetCell(int row, int column, std::string_view text) override { rows_.at(row)[column].Store(text); }

  void Append(std::string_view name, std::string_view folder, std::string_view size, std::string_view time) {
    Insert(Count(), name);
    SetCell(Count() - 1, 1, folder);
    SetCell(Count() - 1, 2, size);
    SetCell(Count() - 1, 3, time);
  }
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};
