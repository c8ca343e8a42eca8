/*
 * Fills the texts of a results row, from a found file's stamp or with fixed placeholders when
 * there is no file.
 */
#include "applier/core/result_rows.h"

#include "common/path_text.h"

namespace applier {

void FormatStamp(const FileStamp& stamp, FixedText<40>& size, FixedText<40>& time) {
  // Only the low 32 bits are given, so 4 GiB plus 10 bytes shows as 10.
  FormatFileSize(stamp.sizeLow, size);
  FormatFileTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, time);
}

ResultRow MakeFoundRow(std::string_view path, const FileStamp& stamp, std::string_view newName) {
  ResultRow row;
  row.path.Store(path);
  FormatStamp(stamp, row.size, row.time);
  row.newName.Store(newName);
  return row;
}

ResultRow MakeNotFoundRow(std::string_view newName) {
  ResultRow row;
  row.path.Store("c:\\");
  row.size.Store("0");
  // Fixed text that bypasses FormatStamp, so its zeros are not padded to two digits.
  row.time.Store("0/0/0 0:0");
  row.newName.Store(newName);
  return row;
}

}  // namespace applier
