// The fixed drives' folders through FindFirstFileExW and FindNextFileW. The
// platform's tree search is not used: under some systems it also takes
// names that merely end in the wanted one and fails on long paths.
#include "applier/win32/drive_search.h"

#include "common/win32/file_layer_win32.h"

#include <cstring>

#include "applier/win32/checked_file.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

constexpr DWORD kProgressInterval = 100;  // ms between two folders shown

// A found name in code page 932, and its length; 0 when it has no such
// form. ASCII, nearly every name on a disk, is its own code page 932 form
// and is copied as it is.
std::size_t NarrowName(const wchar_t* wide, char* out, std::size_t capacity) {
  std::size_t length = 0;
  while (length + 1 < capacity && wide[length] != 0 && wide[length] < 0x80) {
    out[length] = static_cast<char>(wide[length]);
    ++length;
  }
  if (wide[length] == 0) {
    out[length] = 0;
    return length;
  }
  return WideToCp932(std::wstring_view(wide), out, capacity) ? std::strlen(out) : 0;
}

bool IsFixedDrive(std::string_view root) {
  const WideText<8> text(root);
  return text.Ok() && GetDriveTypeW(text.CStr()) == DRIVE_FIXED;
}

// The start folder as the walk spells it: long names, not 8.3 short ones.
Text256 LongStartFolder(const Text256& startFolder) {
  const WidePath given(startFolder.View());
  WidePath wide;
  const DWORD length = given.Ok() ? GetLongPathNameW(given.CStr(), wide.Data(), wide.Size()) : 0;
  Text256 folder;
  if (length == 0 || length >= static_cast<DWORD>(wide.Size()) || !StoreWide(wide.View(), folder)) folder = startFolder;
  return folder;
}

}  // namespace

void FindFileLister::ListFolder(std::string_view folder, FunctionRef<bool(const FolderEntry&)> visit) {
  char bytes[Text256::Size() + 2];
  if (folder.size() + 1 >= sizeof bytes) return;
  std::memcpy(bytes, folder.data(), folder.size());
  bytes[folder.size()] = '*';
  const WidePath pattern(std::string_view(bytes, folder.size() + 1));
  if (!pattern.Ok()) return;
  WIN32_FIND_DATAW data;
  // Wine leaves the reparse tag unwritten for its links to host folders:
  // zero then reads as "no tag given".
  data.dwReserved0 = 0;
  // No short names wanted, and as many entries per call as the system
  // gives; before Windows 7 neither exists, and the standard level is asked.
  HANDLE first = INVALID_HANDLE_VALUE;
  if (!standardLevelOnly_) {
    first = FindFirstFileExW(pattern.CStr(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                             FIND_FIRST_EX_LARGE_FETCH);
    standardLevelOnly_ = first == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER;
  }
  if (standardLevelOnly_) {
    data.dwReserved0 = 0;
    first = FindFirstFileExW(pattern.CStr(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
  }
  const FindHandle find(first);
  if (!find.Valid()) return;
  // A name's code page 932 bytes: at most two for each of its units.
  char name[2 * MAX_PATH + 2];
  do {
    const wchar_t* wide = data.cFileName;
    const bool dots = wide[0] == L'.' && (wide[1] == 0 || (wide[1] == L'.' && wide[2] == 0));
    // A name with a character the code page lacks is no old file's, and a
    // folder of such a name has no path the applier could hold: neither is
    // taken for a name it merely resembles.
    const std::size_t length = dots ? 0 : NarrowName(wide, name, sizeof name);
    if (length == 0) {
      data.dwReserved0 = 0;
      continue;
    }
    FolderEntry entry;
    entry.name = std::string_view(name, length);
    entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.reparseTag = entry.isReparsePoint ? data.dwReserved0 : 0;
    if (!visit(entry)) break;
    data.dwReserved0 = 0;
  } while (FindNextFileW(find.Native(), &data));
}

void SearchFixedDrives(std::string_view startFolder, Span<WantedFile> wanted,
                       FunctionRef<void(std::string_view folder)> onFolder, const std::atomic<bool>* stop,
                       FunctionRef<bool(std::size_t wanted, std::string_view path)> onMatch) {
  FindFileLister lister;
  const Text256 longStart = LongStartFolder(Text256(startFolder));
  // Names compared by the one file name rule, the walk's own: it decides as
  // CompareStringOrdinal does on the wide forms, without converting a name.
  TreeWalkOptions options;
  options.excludedFolder = longStart.View();
  options.onFolder = onFolder;
  options.stop = stop;
  // A file of the name that is a link, or that leads elsewhere, is no old
  // file; the next of the name may be.
  const auto plainFile = [](std::string_view path) {
    ResultRow row;
    row.path.Store(path);
    return ReadFoundFile(row);
  };
  if (onMatch)
    options.onMatch = onMatch;  // reads the file itself
  else
    options.accept = plainFile;
  const auto isFixed = [](std::string_view root) { return IsFixedDrive(root); };
  SearchDrivesForFiles(lister, isFixed, wanted, options);
}

namespace {

// The folder goes to the window only once it has taken the last one.
void OfferFolder(DriveSearchJob& job, std::string_view folder) {
  if (!job.window) return;
  const DWORD now = GetTickCount();
  if (now - job.lastShown < kProgressInterval || job.folderReady.load(std::memory_order_acquire)) return;
  job.lastShown = now;
  job.folder.Store(folder);
  for (std::size_t i = job.count; i-- > 0;)
    if (!job.wanted[i].found) job.name = job.wanted[i].name;
  job.folderReady.store(1, std::memory_order_release);
  PostMessageW(job.window, kSearchProgressMessage, 0, reinterpret_cast<LPARAM>(&job));
}

DWORD WINAPI DriveSearchThread(void* parameter) {
  DriveSearchJob& job = *static_cast<DriveSearchJob*>(parameter);
  const auto offer = [&job](std::string_view folder) { OfferFolder(job, folder); };
  // A match is taken as it is found: read once, and hashed here when its
  // size is one the package knows.
  const auto take = [&job](std::size_t w, std::string_view path) {
    ResultRow& row = job.matches->rows[w][job.matches->count[w]];
    row = ResultRow();
    row.path.Store(path);
    if (!ReadFoundFile(row)) return false;
    row.found = true;
    row.state = CheckFileState(row, job.versions ? &job.versions[w] : nullptr, &job.stop);
    ++job.matches->count[w];
    return true;
  };
  if (job.matches)
    for (std::size_t w = 0; w < job.count; ++w) job.matches->count[w] = 0;
  SearchFixedDrives(job.startFolder.View(), Span<WantedFile>(job.wanted, job.count), offer, &job.stop,
                    job.matches ? FunctionRef<bool(std::size_t, std::string_view)>(take)
                                : FunctionRef<bool(std::size_t, std::string_view)>());
  if (job.window) PostMessageW(job.window, kSearchDoneMessage, 0, reinterpret_cast<LPARAM>(&job));
  return 0;
}

}  // namespace

bool StartDriveSearch(DriveSearchJob& job) {
  // The first folder is shown at once.
  job.lastShown = GetTickCount() - kProgressInterval;
  return Hold(job.thread, NoneIfNull(CreateThread(nullptr, 0, DriveSearchThread, &job, 0, nullptr)));
}

void FinishDriveSearch(DriveSearchJob& job) {
  if (!job.thread.Valid()) return;
  WaitForSingleObject(AsHandle(job.thread), INFINITE);
  job.thread.Reset();
}

}  // namespace applier
