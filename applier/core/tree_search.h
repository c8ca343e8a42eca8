// The search for old files: one depth-first walk per drive serves every
// name still missing, with the same result a walk per name would give.
//
// Walk order: entries of a folder in the order the find functions give
// them; a folder's subtree is walked where the folder appears among its
// siblings (pre-order), before the entries after it. The first file of the
// wanted name in that order is the one reported.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/file_name_compare.h"
#include "common/fixed_text.h"
#include "common/function_ref.h"

namespace applier {

struct FolderEntry {
  std::string_view name;
  bool isFolder = false;
  // The reparse-point attribute, and then the tag the find functions give
  // with it (dwReserved0).
  bool isReparsePoint = false;
  std::uint32_t reparseTag = 0;
};

inline constexpr std::uint32_t kReparseTagMountPoint = 0xA0000003;  // a junction or a mounted volume
inline constexpr std::uint32_t kReparseTagSymlink = 0xA000000C;
// Set in the tag of every reparse point that names another place.
inline constexpr std::uint32_t kReparseTagNameSurrogate = 0x20000000;

// An entry that only leads elsewhere: a name surrogate (a junction, a
// symbolic link of Windows or of a Linux subsystem), or a reparse point
// whose tag was not given (Wine's links to host files and folders), since
// every tag the system does give is nonzero. Such a folder leads into a
// tree that is walked anyway, or into itself, and is not followed; such a
// file is no old file (replacing it would write, or delete, what it names).
// Other reparse points (a cloud-sync client's files and folders,
// deduplicated ones) hold their own bytes.
bool IsLink(const FolderEntry& entry);
inline bool IsFolderLink(const FolderEntry& entry) { return entry.isFolder && IsLink(entry); }

// The system's own folders at a drive root, never walked: the recycle bins
// hold stale copies of deleted files, and System Volume Information the
// restore points.
bool IsSystemRootFolder(std::string_view name);

// A package's extraction folder: "~" and 16 hex digits, the name the
// self-extracting stub gives the folder it unpacks into. Never walked,
// wherever it lies: a run killed earlier leaves one holding new files of
// the very names searched for.
bool IsExtractionFolderName(std::string_view name);

// The entries of one folder. The platform version runs FindFirstFileExW and
// FindNextFileW; tests give a tree held in memory.
class FolderLister {
 public:
  // folder ends in "\"; it is read only before the first entry is visited.
  // "." and ".." are left out. Stops as soon as visit returns false.
  virtual void ListFolder(std::string_view folder, FunctionRef<bool(const FolderEntry&)> visit) = 0;

 protected:
  // Never owned through this interface: no deleting destructor, and so no
  // operator delete in the program.
  ~FolderLister() = default;
};

// One walk serves at most this many names: the pairs of one item.
inline constexpr std::size_t kMaxWantedFiles = 100;

// At most this many matches of one name are collected (TreeWalkOptions::onMatch).
inline constexpr std::size_t kMaxMatchesPerName = 64;

struct WantedFile {
  // The old file name as the description gives it: a plain name, or one
  // with a folder part ("sub\x.dll"), which matches a file whose path ends
  // with those components: OldNameMatches (common/old_name_match.h).
  Text256 name;
  Text256 foundPath;  // full path of the file found, empty until then
  bool found = false;
  std::uint8_t matches = 0;  // how many onMatch took
};

// Compares names the way the file system does: without regard to case.
// It decides the file's own name of each wanted name (the walk's fast
// path); a folder part is then checked by the one rule itself
// (EndsWithComponents). For one walk it is given the wanted names once, then each file entry's
// name once, and is asked about the wanted names still missing; whatever it
// prepares per wanted name is done in SetWanted, so that each entry costs
// little. Texts of different lengths in bytes never match (in code page 932
// both cases of a letter have the same length): the walk asks only about
// those of the same length.
class NameComparer {
 public:
  // Index i of EntryIs is names[i]; the texts stay valid for the walk. At
  // most kMaxWantedFiles names: any beyond them match nothing.
  virtual void SetWanted(Span<const std::string_view> names) = 0;
  // The name stays valid until the next SetEntry.
  virtual void SetEntry(std::string_view name) = 0;
  virtual bool EntryIs(std::size_t wanted) = 0;
  // Two whole paths, for the excluded folder.
  virtual bool SamePath(std::string_view a, std::string_view b) = 0;

 protected:
  ~NameComparer() = default;  // as ~FolderLister
};

// The one file name rule (SameFileName, common/file_name_compare.h), which
// decides as Windows does; the walk's comparer on every platform.
class CodePage932Comparer final : public NameComparer {
 public:
  void SetWanted(Span<const std::string_view> names) override;
  void SetEntry(std::string_view name) override { entry_ = name; }
  bool EntryIs(std::size_t wanted) override;
  bool SamePath(std::string_view a, std::string_view b) override;

 private:
  Text256 wanted_[kMaxWantedFiles];  // the names as given
  std::size_t count_ = 0;
  std::string_view entry_;
};

struct TreeWalkOptions {
  // Files directly in this folder are never reported (its subfolders are
  // walked as usual): the applier's start folder, which holds the new files.
  std::string_view excludedFolder;
  // Called with each folder's path as the walk enters it; the callable must
  // live as long as the options.
  FunctionRef<void(std::string_view folder)> onFolder;
  // How names and the excluded folder are compared; CodePage932Comparer
  // (the one file name rule) when not given.
  NameComparer* comparer = nullptr;
  // Set from another thread to end the walk at the next entry; what was
  // found until then stays found.
  const std::atomic<bool>* stop = nullptr;
  // Asked about each file whose name matches, with its full path: false
  // when it is no old file after all (the platform's own look at it), and
  // the walk goes on for that name. Every match is taken when not given.
  FunctionRef<bool(std::string_view path)> accept;
  // When given, every match of a name is collected, not only the first:
  // each accepted one is handed here with the index of its wanted file,
  // false when it is no old file after all. A name is looked for until
  // kMaxMatchesPerName were taken, on every drive; found and foundPath
  // keep the first.
  FunctionRef<bool(std::size_t wanted, std::string_view path)> onMatch;
};

// Whether the walk is done with a wanted file: found, or when collecting,
// found kMaxMatchesPerName times.
bool IsDoneWith(const WantedFile& file, const TreeWalkOptions& options);

// One walk of the tree below root (such as "c:\") for every wanted file not
// yet found (the first kMaxWantedFiles of them); ends early once none is
// missing (IsDoneWith). Extraction folders are never entered, nor, at a
// drive root, the system's own folders. A path longer than 255 bytes is
// never reported, and folders too deep to hold one are not entered.
void SearchTreeForFiles(FolderLister& lister, std::string_view root, Span<WantedFile> wanted,
                        const TreeWalkOptions& options);

// Drives a to z in order, those isFixedDrive accepts ("c:\" style roots);
// a name done with on one drive (IsDoneWith) is not looked for on later
// ones. A stop ends the search.
void SearchDrivesForFiles(FolderLister& lister, FunctionRef<bool(std::string_view root)> isFixedDrive,
                          Span<WantedFile> wanted, const TreeWalkOptions& options);

}  // namespace applier
