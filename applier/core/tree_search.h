// The search for old files: one depth-first walk per drive serves every
// name still missing, with the same result a walk per name would give.
//
// Walk order: entries of a folder in the order the find functions give
// them; a folder's subtree is walked where the folder appears among its
// siblings (pre-order), before the entries after it. The first file of the
// wanted name in that order is the one reported.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace applier {

struct FolderEntry {
  std::string_view name;
  bool isFolder = false;
};

// The entries of one folder. The platform version runs FindFirstFileA and
// FindNextFileA; tests give a tree held in memory.
class FolderLister {
 public:
  virtual ~FolderLister() = default;
  // folder ends in "\"; it is read only before the first entry is visited.
  // "." and ".." are left out. Stops as soon as visit returns false.
  virtual void ListFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) = 0;
};

struct WantedFile {
  Text256 name;       // the old file name as the description gives it
  Text256 foundPath;  // full path of the file found, empty until then
  bool found = false;
};

struct TreeWalkOptions {
  // Files directly in this folder are never reported (its subfolders are
  // walked as usual): the applier's start folder, which holds the new files.
  std::string_view excludedFolder;
  // Called with each folder's path as the walk enters it.
  std::function<void(std::string_view folder)> onFolder;
};

// Names are compared the way the file system compares them: single-byte
// letters without regard to case, double-byte characters as they are.
bool SameFileName(std::string_view a, std::string_view b);

// One walk of the tree below root (such as "c:\") for every wanted file not
// yet found; ends early once none is missing. A path longer than 255 bytes
// is never reported, and folders too deep to hold one are not entered.
void SearchTreeForFiles(FolderLister& lister, std::string_view root, std::vector<WantedFile>& wanted,
                        const TreeWalkOptions& options);

// Drives a to z in order, those isFixedDrive accepts ("c:\" style roots);
// a name found on one drive is not looked for on later ones.
void SearchDrivesForFiles(FolderLister& lister, const std::function<bool(std::string_view root)>& isFixedDrive,
                          std::vector<WantedFile>& wanted, const TreeWalkOptions& options);

}  // namespace applier
