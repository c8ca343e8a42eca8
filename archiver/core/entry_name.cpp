#include "archiver/core/entry_name.h"

#include <algorithm>
#include <cstring>

#include "common/path_text.h"

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (UpperAscii(text[i]) != upper[i]) return false;
  return true;
}

// Windows opens a device for these names whatever follows the first dot,
// and ignores blanks before that dot.
bool IsDeviceName(std::string_view name) {
  std::string_view base(name.data(), std::min(name.find('.'), name.size()));  // no substr: see extract_options.cpp
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  // One text, zero-separated: no table of pointers (each one a relocation in the stub).
  static const char kDevices[] = "CON\0PRN\0AUX\0NUL\0CONIN$\0CONOUT$\0CLOCK$\0";
  for (const char* device = kDevices; *device; device += std::strlen(device) + 1)
    if (SameUpper(base, device)) return true;
  const std::string_view prefix(base.data(), base.size() < 3 ? base.size() : 3);
  if (base.size() == 4 && (SameUpper(prefix, "COM") || SameUpper(prefix, "LPT")))
    return base[3] >= '0' && base[3] <= '9';
  return false;
}

}  // namespace

bool IsPlainEntryName(std::string_view name) {
  if (name.empty()) return false;
  // The one separator that can hide in a double-byte character: the shared
  // path helper reads it by characters.
  if (NameOfPath(name).size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (IsLeadByte932(byte)) {
      if (++i == name.size()) return false;  // a character cut in half
      // A lead byte before a byte that cannot follow it: Windows might read
      // the two apart, so the second one (a "/" perhaps) would count alone.
      const unsigned char trail = static_cast<unsigned char>(name[i]);
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) return false;
    switch (byte) {
      case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
  }
  // "." and ".." end in a dot too.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}
