/*
 * Rebuilds a project path on the host in three steps: find the drive's mapping, split what follows
 * the drive into names, then convert and join the names one by one. The splitting goes by code
 * page 932 characters and the joining by the host's own separator.
 */
#include "authoring/cli/project_paths.h"

#include "authoring/cli/host_files.h"
#include "common/path_text.h"

namespace {

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The names between the backslashes, empty ones dropped.
std::vector<std::string_view> NamesOf(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    // A lead byte in last place has no trail byte. Skipping one there would jump over the closing
    // step at path.size() and lose the last name.
    if (i + 1 < path.size() && IsLeadByte932(static_cast<unsigned char>(path[i]))) {
      ++i;  // its trail byte, whatever it is
      continue;
    }
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i > start) names.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

}  // namespace

bool HostPathOfProjectPath(std::string_view windowsPath, const std::vector<DriveMapping>& drives,
                           bool windowsHost, std::string& hostPath, std::string& error) {
  const bool hasDrive = windowsPath.size() >= 2 && windowsPath[1] == ':' &&
                        UpperLetter(windowsPath[0]) >= 'A' && UpperLetter(windowsPath[0]) <= 'Z';
  const DriveMapping* mapping = nullptr;
  // Mapping letters must be upper case to match. When a letter is listed twice, the later entry
  // wins.
  if (hasDrive)
    for (const DriveMapping& drive : drives)
      if (drive.letter == UpperLetter(windowsPath[0])) mapping = &drive;
  if (!mapping) {
    if (windowsHost) {
      hostPath = std::string(windowsPath);
      return true;
    }
    error = hasDrive ? "ドライブ " + std::string(1, UpperLetter(windowsPath[0])) + ": の場所がありません (--drive " +
                           std::string(1, static_cast<char>(UpperLetter(windowsPath[0]) - 'A' + 'a')) + "=DIR)"
                     : std::string("ドライブ名のないパスです");
    return false;
  }
  // With w mapped to /srv, "w:\start\new" grows from /srv to /srv/start to /srv/start/new.
  hostPath = mapping->folder;
  for (std::string_view name : NamesOf(windowsPath.substr(2))) {
    std::string hostName;
    if (!HostNameOfText(name, hostName)) {
      error = "コード ページ 932 の名前ではありません";
      return false;
    }
    hostPath = HostJoin(hostPath, hostName);
  }
  return true;
}
