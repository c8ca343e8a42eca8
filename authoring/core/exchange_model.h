// The authoring tool's whole working state: title block, exchange table,
// the three global texts, and the file list reached through FileListRows.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/description_format.h"
#include "common/exchange_table.h"
#include "common/fixed_text.h"

constexpr int kFileListColumns = 4;  // FileName, Folder, File Size, Date Time

// The author's folders of installed old versions (1.0, 1.1, ...): every
// file under them that a pair's old name matches is a known old version of
// that pair. Kept in the project file after the items, only when there is
// one, or when deltas are asked for.
constexpr int kMaxOldVersionFolders = 16;  // paths of at most 255 bytes each
struct OldVersionFolders {
  int count = 0;  // folders[0..count) are used, none empty
  std::array<Text256, kMaxOldVersionFolders> folders;
  // 差分だけを入れる: a pair with known old versions carries one delta per
  // version instead of its whole new file.
  bool deltasOnly = false;
};

// Whether the project names an old-version folder or asks for deltas (and
// so writes their lines).
bool HasOldVersionSettings(const OldVersionFolders& old);

struct AuthoringModel {
  TitleBlock titleBlock;
  ExchangeTable exchangeTable;
  OldVersionFolders oldVersions;
  Text256 projectPath;
  Text256 lastUsedFolder;
  Text256 startFolder;
  // The archive of the last confirmed save dialog of a compress since the
  // tool started, and how many of its leading bytes name it in an add.
  // Never cleared: later builds add to it again.
  Text256 archivePath;
  std::size_t archiveStemLength = 0;
};

// The rows of the main file list. They live in the list view control; this
// is the narrow view of it that the model's readers and writers use, so the
// same code runs on the control and, in tests, on a plain vector.
class FileListRows {
 public:
  virtual ~FileListRows() = default;
  virtual int Count() const = 0;
  virtual Text256 Cell(int row, int column) const = 0;
  // Appends the cell's text to out: what Cell(row, column) holds. A list
  // view reads it straight into out.
  virtual void AppendCell(int row, int column, std::string& out) const { out += Cell(row, column).View(); }
  virtual void DeleteAll() = 0;
  virtual void Insert(int row, std::string_view fileName) = 0;       // column 0
  virtual void SetCell(int row, int column, std::string_view text) = 0;  // columns 1 to 3
};

// Empties rows, title block, every item and the old-version folders; the global texts and the
// chosen archive stay.
void ClearModel(AuthoringModel& model, FileListRows& rows);

// True when there is a row, or item 0 has a name or a first old or new name.
bool ModelHasContent(const AuthoringModel& model, const FileListRows& rows);
