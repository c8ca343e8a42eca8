#include "applier/win32/checked_file.h"

#include "applier/core/row_delta.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// The path opened as itself, never as what a reparse point names; shared
// for reading and writing but never for deleting, so that while the handle
// is open nobody renames, deletes or replaces it.
HANDLE OpenAsItself(const wchar_t* path, DWORD access) {
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Describe(const FileHandle& handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle.Valid() && GetFileInformationByHandle(AsHandle(handle), &info);
}

// Whether the handle's file is the one its path names itself, with no link
// or junction on the way (the system, and Wine, follow those into the
// file they name).
bool ReachedDirectly(const FileHandle& handle, const wchar_t* path) {
  WidePath reached;
  const DWORD length = GetFinalPathNameByHandleW(AsHandle(handle), reached.Data(), reached.Size(), FILE_NAME_NORMALIZED);
  const wchar_t* at = reached.CStr();
  if (length <= 4 || length >= static_cast<DWORD>(reached.Size()) || at[0] != L'\\' || at[1] != L'\\' ||
      at[2] != L'?' || at[3] != L'\\')
    return false;
  return CompareStringOrdinal(at + 4, -1, path, -1, TRUE) == CSTR_EQUAL;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool ReadFoundFile(ResultRow& row) {
  const WidePath wide(row.path.View());
  const FileHandle file = HoldHandle(wide.Ok() ? OpenAsItself(wide.CStr(), FILE_READ_ATTRIBUTES) : INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info;
  if (!Describe(file, info) || (info.dwFileAttributes & kNotPlain) || !ReachedDirectly(file, wide.CStr())) return false;
  SYSTEMTIME time = {};
  FileTimeToSystemTime(&info.ftLastWriteTime, &time);  // kept in UTC, as the file system has it
  row.stamp = {info.nFileSizeLow, info.nFileSizeHigh, time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute};
  row.identity = IdentityOf(info);
  return true;
}

FileState CheckFileState(ResultRow& row, const PairVersions* pair, const std::atomic<bool>* stop) {
  const std::uint64_t size = SizeOf(row.stamp);
  row.delta = RowDelta();
  if (!pair) return FileState::kUnknown;
  if (!NeedsContentCheck(*pair, size)) {
    row.delta = DeltaOfRow(*pair, FileState::kUnknown, nullptr);
    return FileState::kUnknown;
  }
  const WidePath wide(row.path.View());
  FileHandle file = HoldHandle(wide.Ok() ? CreateFileW(wide.CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, OPEN_EXISTING,
                                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)
                                          : INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info;
  bool read = Describe(file, info) && IdentityOf(info) == row.identity;
  // One search thread at a time, and the path correction only after it.
  static std::uint8_t chunk[256 * 1024];
  Sha256 hash;
  std::uint64_t total = 0;
  DWORD got = 0;
  while (read && (read = ReadFile(AsHandle(file), chunk, sizeof chunk, &got, nullptr)) && got) {
    hash.Add(chunk, got);
    total += got;
    if (stop && stop->load(std::memory_order_relaxed)) read = false;
  }
  file.Reset();
  // A file that grew or shrank since it was found is judged by what it holds now: by neither.
  if (!read || total != size) {
    row.delta = DeltaOfRow(*pair, FileState::kUnknown, nullptr);
    return FileState::kUnknown;
  }
  // The state, and how the row's new file is had (a delta of the known old
  // version it is, or the whole file).
  const Sha256Digest digest = hash.Finish();
  const FileState state = ClassifyFile(*pair, size, digest);
  row.delta = DeltaOfRow(*pair, state, FindKnownOld(*pair, size, digest));
  return state;
}

bool HeldPath::Hold(const ResultRow& row) {
  Release();
  WidePath wide(row.path.View());
  if (!wide.Ok() || !row.found) return false;
  // Each folder below the drive's root, then the file: "d:\app", "d:\app\x.dll".
  wchar_t* const units = wide.Data();
  const std::size_t length = wide.View().size();
  for (std::size_t at = 3; at <= length && count_ < kMaxHandles; ++at) {
    if (at < length && units[at] != L'\\') continue;
    const bool last = at == length;
    const wchar_t kept = units[at];
    units[at] = 0;
    FileHandle& handle = handles_[count_];
    // A file another program keeps from readers is still checked; its
    // backup then fails with that program's reason.
    if (::Hold(handle, OpenAsItself(units, GENERIC_READ)) ||
        (last && ::Hold(handle, OpenAsItself(units, FILE_READ_ATTRIBUTES))))
      ++count_;
    BY_HANDLE_FILE_INFORMATION info;
    const bool same = Describe(handle, info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == last && ReachedDirectly(handle, units) &&
                      (!last || IdentityOf(info) == row.identity);
    units[at] = kept;
    if (!same) return Release(), false;
    fileHeld_ = last;
  }
  return fileHeld_;
}

void HeldPath::ReleaseFile() {
  if (fileHeld_) handles_[--count_].Reset();
  fileHeld_ = false;
}

void HeldPath::Release() {
  while (count_) handles_[--count_].Reset();
  fileHeld_ = false;
}

}  // namespace applier
