#include "common/old_name_match.h"

#include "common/file_name_compare.h"
#include "common/path_text.h"

bool OldNameMatches(std::string_view pathUnderRoot, std::string_view oldName) {
  for (;;) {
    const std::string_view want = NameOfPath(oldName), have = NameOfPath(pathUnderRoot);
    if (want.empty() || !SameFileName(want, have)) return false;
    if (want.size() == oldName.size()) return true;         // the old name's first component
    if (have.size() == pathUnderRoot.size()) return false;  // the path has no more
    oldName = FolderOfPath(oldName);
    pathUnderRoot = FolderOfPath(pathUnderRoot);
  }
}
