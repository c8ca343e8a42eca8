// The one check of a package's entries, applied by the library's "s" before
// it makes a package and by the stub to every entry, in the check pass and
// again in the extraction pass: each entry must be one plain file that the
// extraction folder can hold beside the others.
#pragma once

#include <string>
#include <string_view>

#include "archiver/lzh/entry_header.h"
#include "common/file_name_compare.h"

// The name of the options entry: never extracted.
inline constexpr char kOptionsEntryName[] = "$";

enum class PackageRefusal {
  kNone,
  kFolderOrLink,  // a folder entry or a link
  kBadName,       // a folder part, or a name IsPlainEntryName refuses
  kSameName,      // a name the file system takes for an earlier entry's
};

// Fed every entry in archive order; remembers the names it has passed.
class PackageEntryCheck {
 public:
  PackageRefusal Check(const lzh::EntryHeader& header);
  // Whether an entry passed so far (other than "$") has that name, as the
  // file system compares names.
  bool Holds(std::string_view name) const;

 private:
  std::string names_;  // each name passed so far, ended by a zero byte
};
