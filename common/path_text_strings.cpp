// The std::string forms of the path and display helpers, for the authoring
// tool. A file of their own: the applier links only the fixed-text forms and
// with them none of std::string's run-time code.
#include <string>

#include "common/path_text.h"

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!EndsWithBackslash(path)) path += '\\';
  path += name;
  return path;
}

std::string FormatFileSize(std::uint32_t lowSize) {
  char bytes[kFormatBytes];
  return std::string(bytes, WriteFileSize(lowSize, bytes));
}

std::string FormatFileTime(int year, int month, int day, int hour, int minute) {
  char bytes[kFormatBytes];
  return std::string(bytes, WriteFileTime(year, month, day, hour, minute, bytes));
}
