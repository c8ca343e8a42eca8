#include "common/plain_file_name.h"

#include <cstring>

#include "common/file_name_compare.h"
#include "common/path_text.h"

namespace {

// The device names are ASCII, and under the file name rule an ASCII letter
// has its other case in ASCII alone: an ASCII comparison decides.
bool IsUpperAscii(std::string_view text, const char* upper) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (upper[i] == 0 || (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) != upper[i]) return false;
  }
  return upper[i] == 0;
}

// Windows opens a device for these names whatever follows the first dot,
// and ignores blanks before that dot.
bool IsDeviceName(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && name[end] != '.') ++end;
  while (end > 0 && name[end - 1] == ' ') --end;
  const std::string_view base(name.data(), end);
  // One text, zero-separated: no table of pointers (each one a relocation in the stub).
  static const char kDevices[] = "CON\0PRN\0AUX\0NUL\0CONIN$\0CONOUT$\0CLOCK$\0";
  for (const char* device = kDevices; *device; device += std::strlen(device) + 1)
    if (IsUpperAscii(base, device)) return true;
  const std::string_view prefix(name.data(), 3);
  return end == 4 && (IsUpperAscii(prefix, "COM") || IsUpperAscii(prefix, "LPT")) && base[3] >= '0' && base[3] <= '9';
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  // Every character has a UTF-16 form: so no double-byte character is cut
  // short at the end, and none has a second byte that cannot follow its
  // lead byte (Windows might read the two apart, and the second one, a "/"
  // perhaps, would count alone).
  if (name.empty() || !HasWideForm(name)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (IsLeadByte932(byte)) {
      ++i;  // its trail byte, 0x5C in 表 or ソ, is part of it
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || std::memchr("\\/:*?\"<>|", byte, 9)) return false;
  }
  // "." and ".." end in a dot too.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}
