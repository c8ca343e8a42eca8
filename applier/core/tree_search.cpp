#include "applier/core/tree_search.h"

#include <cstring>

#include "applier/core/package_paths.h"
#include "common/file_name_compare.h"
#include "common/old_name_match.h"
#include "common/path_text.h"

namespace applier {

namespace {

// A folder's path with its closing backslash, of at most N - 1 bytes; empty
// when it does not fit.
template <std::size_t N>
void StoreFolder(std::string_view folder, FixedText<N>& text) {
  text.Clear();
  if (folder.empty()) return;
  if (!JoinPath(folder, std::string_view(), text)) text.Clear();
}

// "c:\" and the like.
bool IsDriveRoot(std::string_view folder) { return folder.size() == 3 && folder[1] == ':' && EndsWithBackslash(folder); }

class TreeWalk {
 public:
  TreeWalk(FolderLister& lister, Span<WantedFile> wanted, const TreeWalkOptions& options)
      : lister_(lister), wanted_(wanted), options_(options),
        comparer_(options.comparer ? *options.comparer : defaultComparer_) {
    StoreFolder(options.excludedFolder, excluded_);
    excludedLength_ = excluded_.Length();
    std::string_view names[kMaxWantedFiles];
    for (std::size_t i = 0; i < wanted.size() && missingCount_ < kMaxWantedFiles; ++i) {
      // The comparer is given the file's own name (the fast path); a
      // folder part is checked against the path when that name matches.
      const std::string_view name = wanted[i].name.View();
      if (IsDoneWith(wanted[i], options) || !IsOldName(name)) continue;
      missing_[missingCount_] = missingCount_;
      owners_[missingCount_] = i;
      folderParts_[missingCount_] = FolderOfPath(name);
      names[missingCount_] = NameOfPath(name);
      lengths_[missingCount_] = names[missingCount_].size();
      ++missingCount_;
    }
    comparer_.SetWanted(Span<const std::string_view>(names, missingCount_));
  }

  void Run(std::string_view root) {
    if (missingCount_ == 0) return;
    StoreFolder(root, path_);
    pathLength_ = path_.Length();
    if (pathLength_) Walk();
  }

 private:
  // False once nothing is missing or a stop was asked: every level then stops at once.
  bool Walk() {
    const std::string_view folder(path_.CStr(), pathLength_);
    if (options_.onFolder) options_.onFolder(folder);
    const bool excluded = pathLength_ == excludedLength_ && comparer_.SamePath(folder, excluded_.View());
    const bool driveRoot = IsDriveRoot(folder);
    bool goOn = true;
    lister_.ListFolder(folder, [&](const FolderEntry& entry) {
      if (options_.stop && options_.stop->load(std::memory_order_relaxed)) return goOn = false;
      const std::size_t length = pathLength_;
      const std::size_t nameLength = entry.name.size();
      char* const end = path_.Data() + length;
      if (entry.isFolder) {
        if (IsFolderLink(entry) || (driveRoot && IsSystemRootFolder(entry.name)) || IsExtractionFolderName(entry.name))
          return true;
        // A file below needs at least one more byte after the backslash.
        if (length + nameLength + 1 >= Text256::kCapacity) return true;
        std::memcpy(end, entry.name.data(), nameLength);
        end[nameLength] = '\\';
        pathLength_ = length + nameLength + 1;
        goOn = Walk();
        pathLength_ = length;
        return goOn;
      }
      if (excluded || length + nameLength > Text256::kCapacity || IsLink(entry)) return true;
      comparer_.SetEntry(entry.name);
      bool copied = false;
      for (std::size_t m = 0; m < missingCount_;) {
        const std::size_t index = missing_[m];
        // The folder without its closing backslash.
        if (lengths_[index] != nameLength || !comparer_.EntryIs(index) ||
            !EndsWithComponents(FolderOfPath(folder), folderParts_[index])) {
          ++m;
          continue;
        }
        if (!copied) {
          std::memcpy(end, entry.name.data(), nameLength);
          copied = true;
        }
        const std::string_view path(path_.CStr(), length + nameLength);
        if (options_.accept && !options_.accept(path)) {
          ++m;
          continue;
        }
        WantedFile& file = wanted_[owners_[index]];
        if (options_.onMatch) {
          if (!options_.onMatch(owners_[index], path)) {
            ++m;
            continue;
          }
          ++file.matches;
        }
        if (!file.found) file.foundPath.Store(path);
        file.found = true;
        if (!IsDoneWith(file, options_)) {
          ++m;
          continue;
        }
        missing_[m] = missing_[--missingCount_];
      }
      goOn = missingCount_ != 0;
      return goOn;
    });
    return goOn;
  }

  FolderLister& lister_;
  Span<WantedFile> wanted_;
  const TreeWalkOptions& options_;
  CodePage932Comparer defaultComparer_;
  NameComparer& comparer_;
  std::size_t missing_[kMaxWantedFiles];  // indexes of the comparer's wanted names still missing
  std::size_t missingCount_ = 0;
  std::size_t owners_[kMaxWantedFiles];   // the wanted file of each comparer name
  std::size_t lengths_[kMaxWantedFiles];  // and its length
  std::string_view folderParts_[kMaxWantedFiles];  // and the folders its path must end with
  FixedText<Text256::Size() + 1> excluded_;  // with its backslash
  std::size_t excludedLength_ = 0;
  Text256 path_;  // the folder being walked, with its backslash; bytes past pathLength_ are scratch
  std::size_t pathLength_ = 0;
};

}  // namespace

bool IsLink(const FolderEntry& entry) {
  if (!entry.isReparsePoint) return false;
  return entry.reparseTag == 0 || (entry.reparseTag & kReparseTagNameSurrogate) != 0;
}

bool IsSystemRootFolder(std::string_view name) {
  static constexpr const char* kFolders[] = {"$Recycle.Bin", "RECYCLER", "RECYCLED", "System Volume Information"};
  for (const char* folder : kFolders)
    if (SameFileName(name, folder)) return true;
  return false;
}

bool IsExtractionFolderName(std::string_view name) {
  if (name.size() != 17 || name[0] != '~') return false;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool IsDoneWith(const WantedFile& file, const TreeWalkOptions& options) {
  return options.onMatch ? file.matches >= kMaxMatchesPerName : file.found;
}

void CodePage932Comparer::SetWanted(Span<const std::string_view> names) {
  count_ = names.size() < kMaxWantedFiles ? names.size() : kMaxWantedFiles;
  for (std::size_t i = 0; i < count_; ++i) wanted_[i].Store(names[i]);
}

bool CodePage932Comparer::EntryIs(std::size_t wanted) {
  return wanted < count_ && SameFileName(entry_, wanted_[wanted].View());
}

bool CodePage932Comparer::SamePath(std::string_view a, std::string_view b) { return SameFileName(a, b); }

void SearchTreeForFiles(FolderLister& lister, std::string_view root, Span<WantedFile> wanted,
                        const TreeWalkOptions& options) {
  TreeWalk(lister, wanted, options).Run(root);
}

void SearchDrivesForFiles(FolderLister& lister, FunctionRef<bool(std::string_view root)> isFixedDrive,
                          Span<WantedFile> wanted, const TreeWalkOptions& options) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    bool anyMissing = false;
    for (const WantedFile& file : wanted) anyMissing = anyMissing || !IsDoneWith(file, options);
    if (!anyMissing || (options.stop && options.stop->load(std::memory_order_relaxed))) return;
    const char bytes[] = {letter, ':', '\\'};
    const std::string_view root(bytes, sizeof bytes);
    if (isFixedDrive(root)) SearchTreeForFiles(lister, root, wanted, options);
  }
}

}  // namespace applier
