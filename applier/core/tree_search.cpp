#include "applier/core/tree_search.h"

#include <string>

namespace applier {

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Lower-cases single-byte ASCII letters only; the trail byte of a double-byte
// character can look like a letter and is kept as it is.
std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folded[i]);
    if (IsLeadByte(c)) ++i;
    else if (c >= 'A' && c <= 'Z') folded[i] = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool EqualsFolded(std::string_view name, const std::string& folded) {
  if (name.size() != folded.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c) && i + 1 < name.size()) {
      if (name[i] != folded[i] || name[i + 1] != folded[i + 1]) return false;
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (static_cast<char>(c) != folded[i]) return false;
  }
  return true;
}

std::string FolderWithBackslash(std::string_view folder) {
  std::string text(folder);
  if (!text.empty() && text.back() != '\\') text += '\\';
  return text;
}

class TreeWalk {
 public:
  TreeWalk(FolderLister& lister, std::vector<WantedFile>& wanted, const TreeWalkOptions& options)
      : lister_(lister), wanted_(wanted), options_(options) {
    if (!options.excludedFolder.empty()) excluded_ = FoldName(FolderWithBackslash(options.excludedFolder));
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const std::string_view name = wanted[i].name.View();
      // A name with a folder in it, or none at all, can match no entry.
      if (wanted[i].found || name.empty() || name.find('\\') != std::string_view::npos) continue;
      missing_.push_back({FoldName(name), i});
    }
  }

  void Run(std::string_view root) {
    if (missing_.empty()) return;
    path_ = FolderWithBackslash(root);
    Walk();
  }

 private:
  struct Missing {
    std::string folded;
    std::size_t index;
  };

  // False once nothing is missing: every level then stops at once.
  bool Walk() {
    if (options_.onFolder) options_.onFolder(path_);
    const bool excluded = !excluded_.empty() && FoldName(path_) == excluded_;
    bool goOn = true;
    lister_.ListFolder(path_, [&](const FolderEntry& entry) {
      const std::size_t length = path_.size();
      if (entry.isFolder) {
        // A file below needs at least one more byte after the backslash.
        if (length + entry.name.size() + 1 >= Text256::kCapacity) return true;
        path_.append(entry.name.data(), entry.name.size());
        path_ += '\\';
        goOn = Walk();
        path_.resize(length);
        return goOn;
      }
      if (excluded || length + entry.name.size() > Text256::kCapacity) return true;
      for (std::size_t m = 0; m < missing_.size();) {
        if (!EqualsFolded(entry.name, missing_[m].folded)) {
          ++m;
          continue;
        }
        WantedFile& file = wanted_[missing_[m].index];
        file.foundPath.Store(path_ + std::string(entry.name));
        file.found = true;
        missing_[m] = std::move(missing_.back());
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
  std::vector<Missing> missing_;
  std::string excluded_;
  std::string path_;
};

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) { return EqualsFolded(a, FoldName(b)); }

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
