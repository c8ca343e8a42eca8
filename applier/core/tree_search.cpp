#include "applier/core/tree_search.h"

#include <string>

#include "applier/core/package_paths.h"
#include "common/path_text.h"

namespace applier {

namespace {

// The lower case of one character (a byte, or lead byte << 8 | trail byte)
// where code page 932 has both cases of it.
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

// Calls put(byte) for the folded bytes of text, one character at a time;
// stops when put returns false. Folding keeps every character's length.
template <typename Put>
bool FoldBytes(std::string_view text, Put put) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte932(c) && i + 1 < text.size()) {
      const unsigned folded = FoldCharacter(c << 8 | static_cast<unsigned char>(text[i + 1]));
      if (!put(static_cast<char>(folded >> 8)) || !put(static_cast<char>(folded & 0xFF))) return false;
      ++i;
    } else if (!put(static_cast<char>(FoldCharacter(c)))) {
      return false;
    }
  }
  return true;
}

std::string FoldName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  FoldBytes(name, [&](char c) {
    folded += c;
    return true;
  });
  return folded;
}

// Whether text folds to the already folded bytes.
bool FoldsTo(std::string_view text, std::string_view folded) {
  if (text.size() != folded.size()) return false;
  std::size_t at = 0;
  return FoldBytes(text, [&](char c) { return c == folded[at++]; });
}

std::string FolderWithBackslash(std::string_view folder) {
  std::string text(folder);
  if (!text.empty() && !EndsWithBackslash(text)) text += '\\';
  return text;
}

class TreeWalk {
 public:
  TreeWalk(FolderLister& lister, std::vector<WantedFile>& wanted, const TreeWalkOptions& options)
      : lister_(lister), wanted_(wanted), options_(options),
        comparer_(options.comparer ? *options.comparer : defaultComparer_) {
    if (!options.excludedFolder.empty()) excluded_ = FolderWithBackslash(options.excludedFolder);
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // A name with a folder or a drive in it, or none at all, can match no
      // entry. The trail byte 0x5C of 表 or ソ is part of a character.
      if (wanted[i].found || !IsPlainFileName(wanted[i].name.View())) continue;
      missing_.push_back(names.size());
      owners_.push_back(i);
      lengths_.push_back(wanted[i].name.Length());
      names.push_back(wanted[i].name.View());
    }
    comparer_.SetWanted(names);
  }

  void Run(std::string_view root) {
    if (missing_.empty()) return;
    path_ = FolderWithBackslash(root);
    Walk();
  }

 private:
  // False once nothing is missing: every level then stops at once.
  bool Walk() {
    if (options_.onFolder) options_.onFolder(path_);
    const bool excluded = path_.size() == excluded_.size() && comparer_.SamePath(path_, excluded_);
    bool goOn = true;
    lister_.ListFolder(path_, [&](const FolderEntry& entry) {
      const std::size_t length = path_.size();
      if (entry.isFolder) {
        if (IsFolderLink(entry)) return true;
        // A file below needs at least one more byte after the backslash.
        if (length + entry.name.size() + 1 >= Text256::kCapacity) return true;
        path_.append(entry.name.data(), entry.name.size());
        path_ += '\\';
        goOn = Walk();
        path_.resize(length);
        return goOn;
      }
      if (excluded || length + entry.name.size() > Text256::kCapacity) return true;
      comparer_.SetEntry(entry.name);
      for (std::size_t m = 0; m < missing_.size();) {
        if (lengths_[missing_[m]] != entry.name.size() || !comparer_.EntryIs(missing_[m])) {
          ++m;
          continue;
        }
        WantedFile& file = wanted_[owners_[missing_[m]]];
        file.foundPath.Store(path_ + std::string(entry.name));
        file.found = true;
        missing_[m] = missing_.back();
        missing_.pop_back();
      }
      goOn = !missing_.empty();
      return goOn;
    });
    return goOn;
  }

  FolderLister& lister_;
  std::vector<WantedFile>& wanted_;
  const TreeWalkOptions& options_;
  CodePage932Comparer defaultComparer_;
  NameComparer& comparer_;
  std::vector<std::size_t> missing_;  // indexes of the comparer's wanted names
  std::vector<std::size_t> owners_;   // the wanted file of each of those
  std::vector<std::size_t> lengths_;  // and its length
  std::string excluded_;
  std::string path_;
};

}  // namespace

bool IsFolderLink(const FolderEntry& entry) {
  if (!entry.isFolder || !entry.isReparsePoint) return false;
  return entry.reparseTag == kReparseTagMountPoint || entry.reparseTag == kReparseTagSymlink || entry.reparseTag == 0;
}

void CodePage932Comparer::SetWanted(const std::vector<std::string_view>& names) {
  folded_.clear();
  for (std::string_view name : names) folded_.push_back(FoldName(name));
}

bool CodePage932Comparer::EntryIs(std::size_t wanted) { return FoldsTo(entry_, folded_[wanted]); }

bool CodePage932Comparer::SamePath(std::string_view a, std::string_view b) { return FoldsTo(a, FoldName(b)); }

bool SameFileName(std::string_view a, std::string_view b) { return FoldsTo(a, FoldName(b)); }

void SearchTreeForFiles(FolderLister& lister, std::string_view root, std::vector<WantedFile>& wanted,
                        const TreeWalkOptions& options) {
  TreeWalk(lister, wanted, options).Run(root);
}

void SearchDrivesForFiles(FolderLister& lister, const std::function<bool(std::string_view root)>& isFixedDrive,
                          std::vector<WantedFile>& wanted, const TreeWalkOptions& options) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    bool anyMissing = false;
    for (const WantedFile& file : wanted) anyMissing = anyMissing || !file.found;
    if (!anyMissing) return;
    const char root[] = {letter, ':', '\\', 0};
    if (isFixedDrive(root)) SearchTreeForFiles(lister, root, wanted, options);
  }
}

}  // namespace applier
