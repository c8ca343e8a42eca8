#include "common/path_text.h"

#include <cstdio>


std::string FormatFileSize(std::uint32_t lowSize) {
  return std::to_string(static_cast<std::int32_t>(lowSize));
}

std::string FormatFileTime(int year, int month, int day, int hour, int minute) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
  return text;
}

// Shift-JIS trail bytes can be 0x5C, so the last backslash is found by
// walking the characters, not by searching bytes from the end.
static std::size_t LastBackslash(std::string_view path) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte932(c)) {
      ++i;  // skip the trail byte of a double-byte character
    } else if (c == '\\') {
      found = i;
    }
  }
  return found;
}

bool EndsWithBackslash(std::string_view path) {
  return !path.empty() && LastBackslash(path) == path.size() - 1;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!EndsWithBackslash(path)) path += '\\';
  path += name;
  return path;
}

std::string_view FolderOfPath(std::string_view path) {
  const std::size_t at = LastBackslash(path);
  return at == std::string_view::npos ? std::string_view() : path.substr(0, at);
}

std::string_view NameOfPath(std::string_view path) {
  const std::size_t at = LastBackslash(path);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}
