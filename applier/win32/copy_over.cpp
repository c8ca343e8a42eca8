// The copy of one new file over an old one. The bytes go to a temporary
// file in the old file's folder, which then takes the old file's place in
// one step: after any failure the old file is exactly as it was, and the
// temporary file is gone.
#include "applier/win32/copy_over.h"

#include <string_view>

#include "common/win32/temp_beside.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

constexpr DWORD kChunkBytes = 64 * 1024;
char g_chunk[kChunkBytes];

// Every byte of the source into the temporary file, then its last-write
// time, and the bytes on the disk before the file is closed.
bool CopyBytes(HANDLE source, HANDLE temp, WriteBytes write) {
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source, g_chunk, kChunkBytes, &got, nullptr)) return false;
    if (got == 0) break;
    DWORD wrote = 0;
    if (!write(temp, g_chunk, got, &wrote, nullptr) || wrote != got) return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(source, &info) && SetFileTime(temp, nullptr, nullptr, &info.ftLastWriteTime) &&
         FlushFileBuffers(temp);
}

// Whether no other program holds the old file open without letting it go:
// such a file cannot be replaced, and a replace tried on it under Wine
// leaves a file of its own beside it. 0, or why not.
DWORD FreeToReplace(const WidePath& target) {
  HANDLE probe = CreateFileW(target.CStr(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(probe);
  return 0;
}

DWORD LastErrorOr(DWORD fallback) {
  const DWORD error = GetLastError();
  return error ? error : fallback;
}

// The old file's own access list on the new file, as a replace that merges
// would have left it.
void TakeAccessList(const wchar_t* from, const wchar_t* to) {
  alignas(8) static char descriptor[4096];
  DWORD needed = 0;
  if (GetFileSecurityW(from, DACL_SECURITY_INFORMATION, descriptor, sizeof descriptor, &needed))
    SetFileSecurityW(to, DACL_SECURITY_INFORMATION, descriptor);
}

// The temporary file in the old file's place. ReplaceFileW keeps the old
// file's attributes, owner, security and streams, as a copy over it would;
// the old file goes to `kept` (a name beside it) and is deleted once the
// new one is in place. A target not there is made by one rename.
DWORD PutInPlace(const wchar_t* temp, const WidePath& kept, const WidePath& target, DWORD oldAttributes,
                 const CopyCalls& calls, bool& mergeIgnored) {
  if (oldAttributes == INVALID_FILE_ATTRIBUTES)
    return MoveFileExW(temp, target.CStr(), MOVEFILE_WRITE_THROUGH) ? 0 : LastErrorOr(ERROR_GEN_FAILURE);
  DWORD error = 0;
  for (DWORD flags = REPLACEFILE_WRITE_THROUGH;; flags |= REPLACEFILE_IGNORE_MERGE_ERRORS) {
    if (calls.replace(target.CStr(), temp, kept.CStr(), flags, nullptr, nullptr)) {
      error = 0;
      mergeIgnored = (flags & REPLACEFILE_IGNORE_MERGE_ERRORS) != 0;
      break;
    }
    if (!error) error = LastErrorOr(ERROR_GEN_FAILURE);
    // Neither in use nor half done: what failed is the merge of the old
    // file's security and streams into the new one. The old file's access
    // list is put on the new file, and only then is the merge left out.
    if ((flags & REPLACEFILE_IGNORE_MERGE_ERRORS) || IsInUseError(error) ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
      break;
    TakeAccessList(target.CStr(), temp);
  }
  // Half done (the old file moved to `kept`, the new one not in its
  // place): the old file goes back under its name.
  if (error && GetFileAttributesW(target.CStr()) == INVALID_FILE_ATTRIBUTES)
    MoveFileExW(kept.CStr(), target.CStr(), MOVEFILE_WRITE_THROUGH);
  if (error) return error;
  DeleteFileW(kept.CStr());
  // The hidden and system marks stay (not every system's replace keeps them).
  constexpr DWORD kKeptMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD now = GetFileAttributesW(target.CStr());
  if (now != INVALID_FILE_ATTRIBUTES && (now & kKeptMarks) != (oldAttributes & kKeptMarks))
    SetFileAttributesW(target.CStr(), (now & ~kKeptMarks) | (oldAttributes & kKeptMarks));
  return 0;
}

}  // namespace

bool IsInUseError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

DWORD CopyBeside(const wchar_t* source, const wchar_t* target, WidePath& copy, WriteBytes write) {
  HANDLE from = CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr);
  if (from == INVALID_HANDLE_VALUE) return LastErrorOr(ERROR_FILE_NOT_FOUND);
  HANDLE to = CreateFileBeside(target, L"~tv", GENERIC_WRITE, copy);
  DWORD error = to == INVALID_HANDLE_VALUE ? LastErrorOr(ERROR_CANNOT_MAKE) : 0;
  if (!error && !CopyBytes(from, to, write)) error = LastErrorOr(ERROR_WRITE_FAULT);
  CloseHandle(from);
  if (to != INVALID_HANDLE_VALUE && !CloseHandle(to) && !error) error = LastErrorOr(ERROR_WRITE_FAULT);
  if (error && to != INVALID_HANDLE_VALUE) DeleteFileW(copy.CStr());
  return error;
}

CopyResult ReplaceOldFile(const wchar_t* source, const char* target, const CopyCalls& calls, bool sourceIsFresh) {
  CopyResult result;
  DWORD& error = result.error;
  // A folder or a read-only file is not replaced; the check comes first so
  // that no temporary file is made for it.
  const WidePath wideTarget{std::string_view(target)};
  if (!wideTarget.Ok()) return {ERROR_INVALID_NAME};
  const DWORD attributes = GetFileAttributesW(wideTarget.CStr());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return {attributes & FILE_ATTRIBUTE_READONLY ? static_cast<DWORD>(ERROR_FILE_READ_ONLY) : ERROR_DIRECTORY};
  if (exists && (error = FreeToReplace(wideTarget)) != 0) return result;
  WidePath temp, kept;
  // A fresh source is such a temporary file already, written beside the
  // target: only its move is left, and it stays the caller's after a failure.
  const wchar_t* moved = source;
  if (!sourceIsFresh) {
    error = CopyBeside(source, wideTarget.CStr(), temp, calls.write);
    moved = temp.CStr();
  }
  // The name the replace moves the old file to, taken now so that it is no
  // other file's.
  if (!error) {
    HANDLE keep = CreateFileBeside(wideTarget.CStr(), L"~tk", 0, kept);
    if (keep == INVALID_HANDLE_VALUE) error = LastErrorOr(ERROR_CANNOT_MAKE);
    else CloseHandle(keep);
  }
  // One step on the same volume: the old file or the new one, never half
  // of either.
  if (!error) error = PutInPlace(moved, kept, wideTarget, attributes, calls, result.mergeIgnored);
  if (error) DeleteFileW(temp.CStr());
  if (error || !exists) DeleteFileW(kept.CStr());
  return result;
}

bool CopyOverOldFile(const char* source, const char* target, WriteBytes write) {
  CopyCalls calls;
  calls.write = write;
  const WidePath wideSource{std::string_view(source)};
  const CopyResult result = wideSource.Ok() ? ReplaceOldFile(wideSource.CStr(), target, calls) : CopyResult{ERROR_INVALID_NAME};
  SetLastError(result.error);
  return result.error == 0;
}

}  // namespace applier
