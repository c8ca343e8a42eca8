// The fixed drives' folders through FindFirstFileA and FindNextFileA. The
// platform's tree search is not used: under some systems it also takes
// names that merely end in the wanted one and fails on long paths.
#include <string>

#include "applier/core/applier_tables.h"
#include "applier/win32/dialogs.h"

namespace applier {

namespace {

class FindFileLister : public FolderLister {
 public:
  void ListFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) override {
    const std::string pattern = std::string(folder) + "*";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::string_view name(data.cFileName);
      if (name == "." || name == "..") continue;
      const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // Junctions and folder links lead into trees that are walked anyway
      // (or into themselves): not followed.
      if (isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
      if (!visit({name, isFolder})) break;
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
};

bool IsFixedDrive(std::string_view root) {
  const std::string text(root);
  return GetDriveTypeA(text.c_str()) == DRIVE_FIXED;
}

// The start folder as the walk spells it: long names, not 8.3 short ones.
Text256 LongStartFolder() {
  Text256 folder;
  const DWORD length = GetLongPathNameA(g_startFolder.CStr(), folder.Data(), folder.Size());
  if (length == 0 || length >= static_cast<DWORD>(folder.Size())) folder = g_startFolder;
  folder.Terminate();
  return folder;
}

}  // namespace

void SearchFixedDrives(std::vector<WantedFile>& wanted, HWND notice) {
  FindFileLister lister;
  const Text256 startFolder = LongStartFolder();
  TreeWalkOptions options;
  options.excludedFolder = startFolder.View();
  options.onFolder = [notice](std::string_view folder) { ShowSearchProgress(notice, folder); };
  SearchDrivesForFiles(lister, IsFixedDrive, wanted, options);
}

int SearchFixedDrives(const char* oldName, Text256& foundPath) {
  std::vector<WantedFile> wanted(1);
  wanted[0].name.Store(oldName);
  SearchFixedDrives(wanted, nullptr);
  foundPath = wanted[0].foundPath;
  return wanted[0].found ? 1 : 0;
}

}  // namespace applier
