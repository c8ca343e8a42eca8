#include "archiver/core/package_check.h"

#include <cstring>

#include "archiver/core/entry_name.h"
#include "common/path_text.h"

namespace {

unsigned FoldCharacter(unsigned c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0x8260 && c <= 0x8279) return c + 0x21;  // Ａ-Ｚ to ａ-ｚ
  if (c >= 0x839F && c <= 0x83B6) return c + 0x20;  // Α-Ω to α-ω
  if (c >= 0x8440 && c <= 0x8460) {                  // А-Я to а-я, which skip 0x847F
    const unsigned index = c - 0x8440;
    return index < 15 ? 0x8470 + index : 0x8471 + index;
  }
  return c;
}

// The next character of a name from i on (one byte, or a lead byte and its
// trail byte), i moved past it.
unsigned NextCharacter(std::string_view name, std::size_t& i) {
  const unsigned char first = static_cast<unsigned char>(name[i++]);
  if (!IsLeadByte932(first) || i == name.size()) return first;
  return first << 8 | static_cast<unsigned char>(name[i++]);
}

}  // namespace

bool SameFileSystemName(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (FoldCharacter(NextCharacter(a, i)) != FoldCharacter(NextCharacter(b, j))) return false;
  return i == a.size() && j == b.size();
}

bool PackageEntryCheck::Holds(std::string_view name) const {
  for (const char* seen = names_.c_str(); *seen; seen += std::strlen(seen) + 1)
    if (SameFileSystemName(seen, name)) return true;
  return false;
}

PackageRefusal PackageEntryCheck::Check(const lzh::EntryHeader& header) {
  if (header.IsDirectory() || header.hasUnixSymlink) return PackageRefusal::kFolderOrLink;
  if (!header.folder.empty() || !IsPlainEntryName(header.name)) return PackageRefusal::kBadName;
  if (header.name == kOptionsEntryName) return PackageRefusal::kNone;  // never written
  if (Holds(header.name)) return PackageRefusal::kSameName;
  names_ += header.name;
  names_ += '\0';
  return PackageRefusal::kNone;
}
