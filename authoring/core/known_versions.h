// The known old versions of a package's pairs, collected from the author's
// old-version folders into the version list the package carries
// (common/version_list.h, docs/version-list.md).
//
// Every pair of every named item gets its NEW line, with its new file's
// size and SHA-256, whether or not an old folder is given. Its OLD lines
// are every distinct old version found under the old folders: each file
// whose path below an old folder the pair's old name matches
// (common/old_name_match.h: the file's name, and a folder part against the
// folders its path ends with). Identical copies (the same size and digest)
// count once; a copy of the new file itself is no old version and is left
// out. The OLD lines of a pair are in ascending order of size, then digest,
// so the bytes do not depend on the order a file system lists its folders
// in. A pair with more than kMaxKnownVersions distinct old versions stops
// the collection (kTooManyOldVersions, with the pair): a package that knew
// only some of them would ask the user about the author's own versions.
//
// The tree is walked through a lister; links (a junction, a symbolic link,
// of a folder or a file) are never followed nor read, and folders deeper
// than kMaxOldFolderDepth below an old folder are not entered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/core/exchange_model.h"
#include "common/function_ref.h"
#include "common/version_list.h"

struct OldTreeEntry {
  std::string_view name;  // code page 932, never "." or ".."
  bool isFolder = false;
  bool isLink = false;  // a reparse point or symbolic link: not followed, not read
};

// The entries of one folder. The Win32 tool lists with FindFirstFileW;
// tests give a tree held in memory.
class OldTreeLister {
 public:
  // folder is a full path without a closing backslash (unless a drive
  // root such as "D:\"). False when the folder cannot be listed, or holds
  // an entry whose name cannot be given in code page 932.
  virtual bool ListFolder(std::string_view folder, FunctionRef<void(const OldTreeEntry&)> visit) = 0;

 protected:
  ~OldTreeLister() = default;
};

// A file's size and SHA-256; false when it cannot be read.
using FileVersionOf = FunctionRef<bool(std::string_view path, FileVersion& version)>;

inline constexpr int kMaxOldFolderDepth = 64;

enum class KnownVersionsStatus {
  kDone,
  kOldFolderUnreadable,  // `path`: a folder under (or of) an old folder
  kOldFileUnreadable,    // `path`: a matching file that could not be read
  kNewFileUnreadable,    // `path`: the pair's new name, whose file could not be read
  kTooManyOldVersions,   // `item`, `pair`: more than kMaxKnownVersions distinct old versions
};

// One distinct old version of a pair: the first file found of it, and the
// delta entry that turns it into the new file (empty: none, the package
// carries the whole new file).
struct KnownOldFile {
  FileVersion version;
  std::string path;
  std::string delta;
};

// What the list says of one pair, and where its files are.
struct KnownPair {
  int item = 0, pair = 0;
  FileVersion newFile;
  std::string newPath;             // the file hashed as the new file ("" when the caller gave none)
  std::vector<KnownOldFile> olds;  // in the list's order (size, then digest)
};

struct KnownVersions {
  KnownVersionsStatus status = KnownVersionsStatus::kDone;
  std::string path;
  int item = -1, pair = -1;
  std::string listBytes;         // the whole list when kDone, else empty
  std::vector<KnownPair> pairs;  // the pairs of the list, in its order, when kDone
};

// The list's bytes of these pairs, each OLD line naming its delta entry.
std::string FormatVersionList(const std::vector<KnownPair>& pairs);

// What a stopped collection says, as one line's cause after its path
// (code page 932).
const char* KnownVersionsCause(KnownVersionsStatus status);

// How the pair's new file was found.
enum class NewFileLookup {
  kFound,       // version (and path, when known) set
  kNotListed,   // the package carries no new file of that name: the pair has no line
  kUnreadable,  // it stops the collection (kNewFileUnreadable)
};

// The old folders of the model, in the list's order.
std::vector<std::string> OldFolderPaths(const OldVersionFolders& old);

// newFile gives the size and digest of the pair's new file (by item and
// pair, its new name given too) and the path it read; hashFile those of a
// file under an old folder (each file is read once, however many pairs it
// matches).
KnownVersions CollectKnownVersions(
    const ExchangeTable& table, const std::vector<std::string>& oldFolders, OldTreeLister& lister,
    FileVersionOf hashFile,
    FunctionRef<NewFileLookup(int item, int pair, std::string_view newName, FileVersion&, std::string& path)> newFile);

// The same, the new files found in the file list: the first row whose
// file name is the new name (SameFileName), at its folder cell joined with
// its name, hashed by hashFile. A pair whose new name no row lists (the
// package then carries no such file, after the author was asked) gets no
// line.
KnownVersions CollectKnownVersions(const ExchangeTable& table, const std::vector<std::string>& oldFolders,
                                   const FileListRows& rows, OldTreeLister& lister, FileVersionOf hashFile);
