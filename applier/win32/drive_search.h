// The search of the fixed drives: the platform's folder lister under the
// portable walk.
#pragma once

#include <windows.h>

#include "common/file_layer.h"

#include <atomic>
#include <cstddef>
#include <string_view>

#include "applier/core/applier_tables.h"
#include "applier/core/result_rows.h"
#include "applier/core/tree_search.h"
#include "common/fixed_text.h"

namespace applier {

// A folder's entries through FindFirstFileExW (basic information, large
// fetches where the system has them) and FindNextFileW, their names in
// code page 932; names that have no code page 932 form are left out.
class FindFileLister final : public FolderLister {
 public:
  void ListFolder(std::string_view folder, FunctionRef<bool(const FolderEntry&)> visit) override;

 private:
  bool standardLevelOnly_ = false;  // the system refused the basic level once
};

// Every wanted file on the fixed drives a to z, one walk per drive for all
// of them; files directly in the start folder are never reported. onFolder
// and stop as in TreeWalkOptions.
// onMatch as in TreeWalkOptions (it collects every match).
void SearchFixedDrives(std::string_view startFolder, Span<WantedFile> wanted,
                       FunctionRef<void(std::string_view folder)> onFolder = {},
                       const std::atomic<bool>* stop = nullptr,
                       FunctionRef<bool(std::size_t wanted, std::string_view path)> onMatch = {});

// Every match of each wanted name (at most kMaxMatchesPerName, in the
// walk's order), each found, with its stamp, identity and state: about
// 2 MB, kept in static storage.
struct FoundMatches {
  std::uint8_t count[kMaxPairs];
  ResultRow rows[kMaxPairs][kMaxMatchesPerName];
};

// Posted by a search's thread to its window, lParam the job: the folder being
// walked is ready in the job's folder (at most every 100 ms), and the walk has
// ended.
inline constexpr UINT kSearchProgressMessage = WM_APP + 1;
inline constexpr UINT kSearchDoneMessage = WM_APP + 2;

// One search of the fixed drives on a thread of its own. The thread reads
// the start folder and the wanted names and writes only the results, which
// are the window's once kSearchDoneMessage came.
struct DriveSearchJob {
  HWND window = nullptr;  // told of progress and of the end; none for a bare run
  Text256 startFolder;
  WantedFile wanted[kMaxPairs];
  std::size_t count = 0;
  std::atomic<bool> stop{false};  // set by the window's thread to end the walk
  // The folder shown next, and the first old name still missing then:
  // written by the thread while folderReady is 0, read by the window's
  // thread while it is 1, which then sets it to 0.
  Text256 folder;
  Text256 name;
  std::atomic<int> folderReady{0};
  DWORD lastShown = 0;  // the thread's own
  // When given, every match is collected here, its state told by
  // versions (indexed as wanted; none: every file is 不明), a file of a
  // known size hashed on the thread.
  FoundMatches* matches = nullptr;
  const PairVersions* versions = nullptr;
  FileHandle thread;
};

// Starts the job's thread; false when none could be made.
bool StartDriveSearch(DriveSearchJob& job);
// Waits until the job's thread has ended, and closes it.
void FinishDriveSearch(DriveSearchJob& job);

}  // namespace applier
