// The fixed drives' folders through FindFirstFileA and FindNextFileA. The
// platform's tree search is not used: under some systems it also takes
// names that merely end in the wanted one and fails on long paths.
#include <array>
#include <string>

#include "applier/win32/dialogs.h"

namespace applier {

namespace {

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
  const std::string text(root);
  return GetDriveTypeA(text.c_str()) == DRIVE_FIXED;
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

void FindFileLister::ListFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) {
  const std::string pattern = std::string(folder) + "*";
  WIN32_FIND_DATAA data;
  // Wine leaves the reparse tag unwritten for its links to host folders:
  // zero then reads as "no tag given".
  data.dwReserved0 = 0;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  const auto next = [&] {
    data.dwReserved0 = 0;
    return FindNextFileA(find, &data);
  };
  do {
    const std::string_view name(data.cFileName);
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.reparseTag = entry.isReparsePoint ? data.dwReserved0 : 0;
    if (!visit(entry)) break;
  } while (next());
  FindClose(find);
}

// Every character of code page 932 keeps its length in bytes under either
// case, and none outside ASCII has an ASCII partner: a name of another
// length, or ASCII against non-ASCII, cannot match, and two ASCII names
// compare without conversion.
void OrdinalNameComparer::SetWanted(const std::vector<std::string_view>& names) {
  wanted_.assign(names.size(), Wanted());
  for (std::size_t i = 0; i < names.size(); ++i) {
    Wanted& wanted = wanted_[i];
    wanted.name = names[i];
    wanted.ascii = IsAscii(names[i]);
    if (!wanted.ascii) wanted.wideLength = Widen(names[i], wanted.wide.data(), static_cast<int>(wanted.wide.size()));
  }
}

void OrdinalNameComparer::SetEntry(std::string_view name) {
  entry_ = name;
  entryState_ = kEntryUnread;
}

bool OrdinalNameComparer::EntryIs(std::size_t index) {
  const Wanted& wanted = wanted_[index];
  if (wanted.name.size() != entry_.size()) return false;
  if (entryState_ == kEntryUnread) entryState_ = IsAscii(entry_) ? kEntryAscii : kEntryOther;
  if (wanted.ascii || entryState_ == kEntryAscii)
    return wanted.ascii && entryState_ == kEntryAscii && SameAsciiText(entry_, wanted.name);
  if (entryState_ == kEntryOther) {
    entryWideLength_ = Widen(entry_, entryWide_.data(), static_cast<int>(entryWide_.size()));
    entryState_ = kEntryWide;
  }
  return SameWide(entryWide_.data(), entryWideLength_, wanted.wide.data(), wanted.wideLength);
}

bool OrdinalNameComparer::SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (IsAscii(a) && IsAscii(b)) return SameAsciiText(a, b);
  std::array<WCHAR, 2 * Text256::kCapacity> wideA, wideB;
  const int lengthA = Widen(a, wideA.data(), static_cast<int>(wideA.size()));
  const int lengthB = Widen(b, wideB.data(), static_cast<int>(wideB.size()));
  return SameWide(wideA.data(), lengthA, wideB.data(), lengthB);
}

void SearchFixedDrives(ApplierSession& session, std::vector<WantedFile>& wanted, HWND notice) {
  FindFileLister lister;
  const Text256 startFolder = LongStartFolder(session.startFolder);
  OrdinalNameComparer comparer;
  TreeWalkOptions options;
  options.excludedFolder = startFolder.View();
  options.comparer = &comparer;
  options.onFolder = [&session, notice](std::string_view folder) { ShowSearchProgress(session, notice, folder); };
  SearchDrivesForFiles(lister, IsFixedDrive, wanted, options);
}

}  // namespace applier
