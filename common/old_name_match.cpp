#include "common/old_name_match.h"

#include "common/file_name_compare.h"
#include "common/path_text.h"

namespace {
// A component that can be a folder's entry: not empty, not "." or "..", no
// "/" or drive colon (backslashes are split off already). The applier's
// IsPlainFileName asks the same of a name; both belong in one place.
bool IsEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte932(c)) ++i;  // a trail byte 0x5C or 0x2F is part of a character
    else if (c == '/' || c == ':') return false;
  }
  return true;
}
}  // namespace

bool OldNameMatches(std::string_view pathUnderRoot, std::string_view oldName) {
  for (;;) {
    const std::string_view want = NameOfPath(oldName), have = NameOfPath(pathUnderRoot);
    if (!IsEntryName(want) || !SameFileName(want, have)) return false;
    if (want.size() == oldName.size()) return true;         // the old name's first component
    if (have.size() == pathUnderRoot.size()) return false;  // the path has no more
    oldName = FolderOfPath(oldName);
    pathUnderRoot = FolderOfPath(pathUnderRoot);
  }
}
