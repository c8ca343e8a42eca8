/*
 * Accepts or refuses the entries of a package one by one, keeping the accepted names in one string
 * that later entries are compared with. One object therefore has to serve one pass from its first
 * entry on.
 */
#include "archiver/core/package_check.h"

#include <cstring>

#include "archiver/core/entry_name.h"
#include "common/file_name_compare.h"

bool PackageEntryCheck::Holds(std::string_view name) const {
  // The string's own terminator follows the last name's zero byte, so the walk meets an empty name
  // there and stops; with no names it stops at once.
  for (const char* seen = names_.c_str(); *seen; seen += std::strlen(seen) + 1)
    if (SameFileName(seen, name)) return true;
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
