#include "common/old_name_match.h"

#include "common/file_name_compare.h"
#include "common/path_text.h"
#include "common/plain_file_name.h"

bool IsOldName(std::string_view oldName) {
  for (; !FolderOfPath(oldName).empty(); oldName = FolderOfPath(oldName))
    if (!IsPlainFileName(NameOfPath(oldName))) return false;
  return IsPlainFileName(oldName);
}

bool EndsWithComponents(std::string_view path, std::string_view components) {
  while (!components.empty()) {
    const std::string_view want = NameOfPath(components), have = NameOfPath(path);
    if (!SameFileName(want, have)) return false;
    if (want.size() == components.size()) return true;  // its first component
    if (have.size() == path.size()) return false;       // the path has no more
    components = FolderOfPath(components);
    path = FolderOfPath(path);
  }
  return true;
}

bool OldNameMatches(std::string_view pathUnderRoot, std::string_view oldName) {
  return IsOldName(oldName) && EndsWithComponents(pathUnderRoot, oldName);
}
