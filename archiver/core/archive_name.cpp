#include "archiver/core/archive_name.h"

#include "common/path_text.h"

// A "." (0x2E) is never the trail byte of a double-byte character, so the
// dots of a name can be found byte by byte once the name is cut off at its
// last real "\".

std::string ArchiveNameOfStem(std::string_view given) {
  const std::string_view name = NameOfPath(given);
  if (name.empty()) return std::string();
  const std::size_t folderLength = given.size() - name.size();
  const std::size_t tail = name.size() < 4 ? 0 : name.size() - 4;
  const std::size_t dot = name.rfind('.');
  std::string result(given);
  if (dot != std::string_view::npos && dot >= tail) {
    result.resize(folderLength + dot + 1);
    result += "lzh";
  } else {
    result += ".lzh";
  }
  return result;
}

std::string ExecutableNameOfArchive(std::string_view archive) {
  const std::string_view name = NameOfPath(archive);
  if (name.empty()) return std::string();
  const std::size_t folderLength = archive.size() - name.size();
  const std::size_t dot = name.rfind('.');
  std::string result(archive);
  if (dot != std::string_view::npos) result.resize(folderLength + dot);
  result += ".exe";
  return result;
}

std::string_view EntryNameOfFile(std::string_view path) {
  std::string_view name = NameOfPath(path);
  // "/" and ":" are below 0x40: no trail byte can be taken for one.
  const std::size_t other = name.find_last_of("/:");
  if (other != std::string_view::npos) name.remove_prefix(other + 1);
  return name;
}
