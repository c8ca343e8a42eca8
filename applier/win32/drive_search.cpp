// The fixed drives' folders through FindFirstFileA and FindNextFileA. The
// platform's tree search is not used: under some systems it also takes
// names that merely end in the wanted one and fails on long paths.
#include "applier/win32/drive_search.h"

#include <array>
#include <cstring>


namespace applier {

namespace {

constexpr DWORD kProgressInterval = 100;  // ms between two folders shown

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 'a' - 'A';
    if (y >= 'a' && y <= 'z') y -= 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// The wide form of text in code page 932, as the A calls convert it; 0 when
// it does not fit.
int Widen(std::string_view text, WCHAR* wide, int capacity) {
  if (text.empty()) return 0;
  return MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide, capacity);
}

bool SameWide(const WCHAR* a, int aLength, const WCHAR* b, int bLength) {
  return aLength > 0 && bLength > 0 && CompareStringOrdinal(a, aLength, b, bLength, TRUE) == CSTR_EQUAL;
}

bool IsFixedDrive(std::string_view root) {
  const Text256 text(root);
  return GetDriveTypeA(text.CStr()) == DRIVE_FIXED;
}

// The start folder as the walk spells it: long names, not 8.3 short ones.
Text256 LongStartFolder(const Text256& startFolder) {
  Text256 folder;
  const DWORD length = GetLongPathNameA(startFolder.CStr(), folder.Data(), folder.Size());
  if (length == 0 || length >= static_cast<DWORD>(folder.Size())) folder = startFolder;
  folder.Terminate();
  return folder;
}

}  // namespace

void FindFileLister::ListFolder(std::string_view folder, FunctionRef<bool(const FolderEntry&)> visit) {
  char pattern[Text256::Size() + 2];
  if (folder.size() + 1 >= sizeof pattern) return;
  std::memcpy(pattern, folder.data(), folder.size());
  pattern[folder.size()] = '*';
  pattern[folder.size() + 1] = 0;
  WIN32_FIND_DATAA data;
  // Wine leaves the reparse tag unwritten for its links to host folders:
  // zero then reads as "no tag given".
  data.dwReserved0 = 0;
  // No short names wanted, and as many entries per call as the system gives.
  HANDLE find = FindFirstFileExA(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const char* name = data.cFileName;
    // "." and "..", by their bytes.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
      data.dwReserved0 = 0;
      continue;
    }
    FolderEntry entry;
    entry.name = std::string_view(name, std::strlen(name));
    entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.reparseTag = entry.isReparsePoint ? data.dwReserved0 : 0;
    if (!visit(entry)) break;
    data.dwReserved0 = 0;
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Every character of code page 932 keeps its length in bytes under either
// case, and none outside ASCII has an ASCII partner: a name of another
// length, or ASCII against non-ASCII, cannot match, and two ASCII names
// compare without conversion.
void OrdinalNameComparer::SetWanted(Span<const std::string_view> names) {
  count_ = names.size() < kMaxWantedFiles ? names.size() : kMaxWantedFiles;
  for (std::size_t i = 0; i < count_; ++i) {
    Wanted& wanted = wanted_[i];
    wanted.name = names[i];
    wanted.ascii = IsAscii(names[i]);
    wanted.wideLength = wanted.ascii ? 0 : Widen(names[i], wanted.wide, Text256::Size());
  }
}

void OrdinalNameComparer::SetEntry(std::string_view name) {
  entry_ = name;
  entryState_ = kEntryUnread;
}

bool OrdinalNameComparer::EntryIs(std::size_t index) {
  if (index >= count_) return false;
  const Wanted& wanted = wanted_[index];
  if (wanted.name.size() != entry_.size()) return false;
  if (entryState_ == kEntryUnread) entryState_ = IsAscii(entry_) ? kEntryAscii : kEntryOther;
  if (wanted.ascii || entryState_ == kEntryAscii)
    return wanted.ascii && entryState_ == kEntryAscii && SameAsciiText(entry_, wanted.name);
  if (entryState_ == kEntryOther) {
    entryWideLength_ = Widen(entry_, entryWide_, Text256::Size());
    entryState_ = kEntryWide;
  }
  return SameWide(entryWide_, entryWideLength_, wanted.wide, wanted.wideLength);
}

bool OrdinalNameComparer::SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (IsAscii(a) && IsAscii(b)) return SameAsciiText(a, b);
  std::array<WCHAR, 2 * Text256::kCapacity> wideA, wideB;
  const int lengthA = Widen(a, wideA.data(), static_cast<int>(wideA.size()));
  const int lengthB = Widen(b, wideB.data(), static_cast<int>(wideB.size()));
  return SameWide(wideA.data(), lengthA, wideB.data(), lengthB);
}

void SearchFixedDrives(std::string_view startFolder, Span<WantedFile> wanted,
                       FunctionRef<void(std::string_view folder)> onFolder, const std::atomic<bool>* stop) {
  FindFileLister lister;
  const Text256 longStart = LongStartFolder(Text256(startFolder));
  OrdinalNameComparer comparer;
  TreeWalkOptions options;
  options.excludedFolder = longStart.View();
  options.comparer = &comparer;
  options.onFolder = onFolder;
  options.stop = stop;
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
  job.folderReady.store(1, std::memory_order_release);
  PostMessageA(job.window, kSearchProgressMessage, 0, reinterpret_cast<LPARAM>(&job));
}

DWORD WINAPI DriveSearchThread(void* parameter) {
  DriveSearchJob& job = *static_cast<DriveSearchJob*>(parameter);
  const auto offer = [&job](std::string_view folder) { OfferFolder(job, folder); };
  SearchFixedDrives(job.startFolder.View(), Span<WantedFile>(job.wanted, job.count), offer, &job.stop);
  if (job.window) PostMessageA(job.window, kSearchDoneMessage, 0, reinterpret_cast<LPARAM>(&job));
  return 0;
}

}  // namespace

bool StartDriveSearch(DriveSearchJob& job) {
  // The first folder is shown at once.
  job.lastShown = GetTickCount() - kProgressInterval;
  job.thread = CreateThread(nullptr, 0, DriveSearchThread, &job, 0, nullptr);
  return job.thread != nullptr;
}

void FinishDriveSearch(DriveSearchJob& job) {
  if (!job.thread) return;
  WaitForSingleObject(job.thread, INFINITE);
  CloseHandle(job.thread);
  job.thread = nullptr;
}

}  // namespace applier
