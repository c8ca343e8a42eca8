#include "archiver/core/package_check.h"

#include <cstring>

#include "common/file_name_compare.h"
#include "common/plain_file_name.h"

unsigned* PackageEntryCheck::Slot(const char* folded) const {
  unsigned hash = 2166136261u;  // FNV-1a
  for (const char* c = folded; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  for (;; ++hash) {
    unsigned* const slot = slots_ + (hash & (slotCount_ - 1));
    if (*slot == 0) return slot;
    const char* held = names_ + *slot - 1;
    const char* wanted = folded;
    while (*held && *held == *wanted) ++held, ++wanted;
    if (*held == *wanted) return slot;
  }
}

unsigned* PackageEntryCheck::Find(std::string_view name) {
  if (size_ + name.size() + 1 > room_) {
    room_ = 2 * (size_ + name.size() + 1) + 1024;
    char* const grown = new char[room_];
    if (size_) std::memcpy(grown, names_, size_);
    delete[] names_;
    names_ = grown;
  }
  char* const folded = names_ + size_;
  FoldFileName(name, folded);
  folded[name.size()] = 0;
  return Slot(folded);
}

void PackageEntryCheck::Grow() {
  delete[] slots_;
  slotCount_ = slotCount_ ? 2 * slotCount_ : 64;
  slots_ = new unsigned[slotCount_]();
  for (std::size_t at = 0; at < size_; at += std::strlen(names_ + at) + 1) *Slot(names_ + at) = static_cast<unsigned>(at) + 1;
}

bool PackageEntryCheck::Holds(std::string_view name) { return slotCount_ != 0 && *Find(name) != 0; }

PackageRefusal PackageEntryCheck::Check(const lzh::EntryHeader& header) {
  if (header.IsDirectory() || header.hasUnixSymlink) return PackageRefusal::kFolderOrLink;
  if (!header.folder.empty() || !IsPlainFileName(header.name)) return PackageRefusal::kBadName;
  if (header.name.size() == 1 && header.name[0] == kOptionsEntryName[0]) return PackageRefusal::kNone;  // never written
  if (2 * nameCount_ + 2 > slotCount_) Grow();
  unsigned* const slot = Find(header.name);
  if (*slot != 0) return PackageRefusal::kSameName;
  // The folded name just written after the others stays there.
  *slot = static_cast<unsigned>(size_) + 1;
  size_ += header.name.size() + 1;
  ++nameCount_;
  return PackageRefusal::kNone;
}
