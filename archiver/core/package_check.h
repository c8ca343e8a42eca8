// The one check of a package's entries, applied by the library's "s" before
// it makes a package and by the stub to every entry, in the check pass and
// again in the extraction pass: each entry must be one plain file that the
// extraction folder can hold beside the others.
#pragma once

#include <cstddef>
#include <string_view>

#include "archiver/lzh/entry_header.h"

// The name of the options entry: never extracted.
inline constexpr char kOptionsEntryName[] = "$";

enum class PackageRefusal {
  kNone,
  kFolderOrLink,  // a folder entry or a link
  kBadName,       // a folder part, or a name IsPlainFileName refuses (one without a UTF-16 form too)
  kSameName,      // a name the file system takes for an earlier entry's (SameFileName)
};

// Fed every entry in archive order; remembers the names it has passed, folded
// (FoldFileName) in a hash table, so that a package of n entries costs
// n steps, not n * n.
class PackageEntryCheck {
 public:
  PackageEntryCheck() = default;
  PackageEntryCheck(const PackageEntryCheck&) = delete;
  PackageEntryCheck& operator=(const PackageEntryCheck&) = delete;
  ~PackageEntryCheck() {
    delete[] names_;
    delete[] slots_;
  }

  PackageRefusal Check(const lzh::EntryHeader& header);
  // Whether an entry passed so far (other than "$") has that name, as the
  // file system compares names.
  bool Holds(std::string_view name);

 private:
  // The slot of the hash table that holds a folded name already, or the
  // empty one where it would go.
  unsigned* Slot(const char* folded) const;
  // The name folded after the names passed, and its slot.
  unsigned* Find(std::string_view name);
  // Twice the slots (64 at first), every name passed put into them again.
  void Grow();

  char* names_ = nullptr;      // each folded name passed so far, ended by a zero byte
  std::size_t size_ = 0, room_ = 0;
  unsigned* slots_ = nullptr;  // offsets into names_ plus 1; 0 is an empty slot
  unsigned slotCount_ = 0;     // a power of two, more than twice the names
  unsigned nameCount_ = 0;
};
