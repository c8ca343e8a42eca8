#include "common/path_text.h"

// The numbers are written by hand, not by printf: the applier then links
// no formatting library at all.
namespace {

// "%d" (width 1) or "%02d" (width 2) of value at `at`; returns the end.
char* PutNumber(char* at, int value, int width) {
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *at++ = '-';
  for (int pad = count + (value < 0); pad < width; ++pad) *at++ = '0';
  while (count) *at++ = digits[--count];
  return at;
}

}  // namespace

std::size_t WriteFileSize(std::uint32_t lowSize, char* out) {
  return static_cast<std::size_t>(PutNumber(out, static_cast<std::int32_t>(lowSize), 1) - out);
}

std::size_t WriteFileTime(int year, int month, int day, int hour, int minute, char* out) {
  char* at = PutNumber(out, year, 2);
  *at++ = '/';
  at = PutNumber(at, month, 2);
  *at++ = '/';
  at = PutNumber(at, day, 2);
  *at++ = ' ';
  at = PutNumber(at, hour, 2);
  *at++ = ':';
  at = PutNumber(at, minute, 2);
  return static_cast<std::size_t>(at - out);
}

namespace {

// Shift-JIS trail bytes can be 0x5C, so the last backslash is found by
// walking the characters, not by searching bytes from the end.
std::size_t LastBackslash(std::string_view path) {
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

}  // namespace

bool EndsWithBackslash(std::string_view path) {
  return !path.empty() && LastBackslash(path) == path.size() - 1;
}

std::string_view FolderOfPath(std::string_view path) {
  const std::size_t at = LastBackslash(path);
  // Views made by hand: substr checks its bounds with an exception.
  return at == std::string_view::npos ? std::string_view() : std::string_view(path.data(), at);
}

std::string_view NameOfPath(std::string_view path) {
  const std::size_t at = LastBackslash(path);
  return at == std::string_view::npos ? path : std::string_view(path.data() + at + 1, path.size() - at - 1);
}
