#include "applier/core/result_rows.h"

#include "common/path_text.h"

namespace applier {

RowCells CellsOf(const ResultRow& row) {
  RowCells cells;
  if (!row.found) {
    cells.path.Store("c:\\");
    cells.size.Store("0");
    cells.time.Store("0/0/0 0:0");
    return cells;
  }
  const FileStamp& stamp = row.stamp;
  cells.path = row.path;
  FormatFileSize(stamp.sizeLow, cells.size);
  FormatFileTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, cells.time);
  return cells;
}

}  // namespace applier
