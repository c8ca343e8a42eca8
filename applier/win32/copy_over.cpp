// The copy of one new file over an old one. The bytes go to a temporary
// file in the old file's folder, which then takes the old file's place in
// one step: after any failure the old file is exactly as it was, and the
// temporary file is gone.
#include "applier/win32/copy_over.h"

#include <string_view>

#include "common/win32/file_layer_win32.h"
#include "common/win32/temp_beside.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

constexpr DWORD kChunkBytes = 64 * 1024;
char g_chunk[kChunkBytes];

// Every byte of the source into the temporary file, then its last-write
// time, and the bytes on the disk before the file is closed.
bool CopyBytes(const FileHandle& source, const FileHandle& temp, WriteBytes write) {
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(AsHandle(source), g_chunk, kChunkBytes, &got, nullptr)) return false;
    if (got == 0) break;
    DWORD wrote = 0;
    if (!write(AsHandle(temp), g_chunk, got, &wrote, nullptr) || wrote != got) return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(AsHandle(source), &info) &&
         SetFileTime(AsHandle(temp), nullptr, nullptr, &info.ftLastWriteTime) && FlushFileBuffers(AsHandle(temp));
}

// Whether no other program holds the old file open without letting it go:
// such a file cannot be replaced, and a replace tried on it under Wine
// leaves a file of its own beside it. Ok, or why not.
FileStatus FreeToReplace(const WidePath& target) {
  const FileHandle probe = HoldHandle(CreateFileW(target.CStr(), DELETE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
  return probe.Valid() ? FileStatus() : LastFileStatus(ERROR_GEN_FAILURE);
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
FileStatus PutInPlace(const wchar_t* temp, const WidePath& kept, const WidePath& target, DWORD oldAttributes,
                      const CopyCalls& calls, bool& mergeIgnored) {
  if (oldAttributes == INVALID_FILE_ATTRIBUTES)
    return MoveFileExW(temp, target.CStr(), MOVEFILE_WRITE_THROUGH) ? FileStatus() : LastFileStatus(ERROR_GEN_FAILURE);
  FileStatus error;
  for (DWORD flags = REPLACEFILE_WRITE_THROUGH;; flags |= REPLACEFILE_IGNORE_MERGE_ERRORS) {
    if (calls.replace(target.CStr(), temp, kept.CStr(), flags, nullptr, nullptr)) {
      error = FileStatus();
      mergeIgnored = (flags & REPLACEFILE_IGNORE_MERGE_ERRORS) != 0;
      break;
    }
    if (error.Ok()) error = LastFileStatus(ERROR_GEN_FAILURE);
    // Neither in use nor half done: what failed is the merge of the old
    // file's security and streams into the new one. The old file's access
    // list is put on the new file, and only then is the merge left out.
    if ((flags & REPLACEFILE_IGNORE_MERGE_ERRORS) || IsInUseError(error) ||
        error.systemCode == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error.systemCode == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
      break;
    TakeAccessList(target.CStr(), temp);
  }
  // Half done (the old file moved to `kept`, the new one not in its
  // place): the old file goes back under its name.
  if (!error.Ok() && GetFileAttributesW(target.CStr()) == INVALID_FILE_ATTRIBUTES)
    MoveFileExW(kept.CStr(), target.CStr(), MOVEFILE_WRITE_THROUGH);
  if (!error.Ok()) return error;
  DeleteFileW(kept.CStr());
  // The hidden and system marks stay (not every system's replace keeps them).
  constexpr DWORD kKeptMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD now = GetFileAttributesW(target.CStr());
  if (now != INVALID_FILE_ATTRIBUTES && (now & kKeptMarks) != (oldAttributes & kKeptMarks))
    SetFileAttributesW(target.CStr(), (now & ~kKeptMarks) | (oldAttributes & kKeptMarks));
  return {};
}

}  // namespace

bool IsInUseError(const FileStatus& status) {
  const DWORD error = status.systemCode;
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

bool IsCopyTempName(std::wstring_view name, bool newOnly) {
  // The two prefixes differ in their last letter only.
  static_assert(sizeof kFreshPrefix == 4 * sizeof(wchar_t) && sizeof kKeptPrefix == 4 * sizeof(wchar_t) &&
                kFreshPrefix[0] == kKeptPrefix[0] && kFreshPrefix[1] == kKeptPrefix[1]);
  if (name.size() < 4 || name.size() > 7 || name[0] != kFreshPrefix[0] || name[1] != kFreshPrefix[1] ||
      (name[2] != kFreshPrefix[2] && (newOnly || name[2] != kKeptPrefix[2])))
    return false;
  for (std::size_t i = 3; i < name.size(); ++i)
    if ((name[i] < L'0' || name[i] > L'9') && (name[i] < L'a' || name[i] > L'f')) return false;
  return true;
}

FileStatus CopyBeside(const wchar_t* source, const wchar_t* target, WidePath& copy, WriteBytes write) {
  FileHandle from, to;
  if (!Hold(from, CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr)))
    return LastFileStatus(ERROR_FILE_NOT_FOUND);
  FileStatus status = CreateFileBeside(target, kFreshPrefix, GENERIC_WRITE, copy, to);
  if (!status.Ok()) return status;
  if (!CopyBytes(from, to, write)) status = LastFileStatus(ERROR_WRITE_FAULT);
  from.Reset();
  if (!to.Reset() && status.Ok()) status = LastFileStatus(ERROR_WRITE_FAULT);
  if (!status.Ok()) DeleteFileW(copy.CStr());
  return status;
}

CopyResult ReplaceOldFile(const wchar_t* source, const char* target, const CopyCalls& calls, bool sourceIsFresh) {
  CopyResult result;
  FileStatus& error = result.status;
  // A folder or a read-only file is not replaced; the check comes first so
  // that no temporary file is made for it.
  const WidePath wideTarget{std::string_view(target)};
  if (!wideTarget.Ok()) return {FileStatusOf(ERROR_INVALID_NAME)};
  const DWORD attributes = GetFileAttributesW(wideTarget.CStr());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return {FileStatusOf(attributes & FILE_ATTRIBUTE_READONLY ? static_cast<DWORD>(ERROR_FILE_READ_ONLY) : ERROR_DIRECTORY)};
  if (exists && !(error = FreeToReplace(wideTarget)).Ok()) return result;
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
  if (error.Ok()) {
    FileHandle keep;
    error = CreateFileBeside(wideTarget.CStr(), kKeptPrefix, 0, kept, keep);
  }
  // One step on the same volume: the old file or the new one, never half
  // of either.
  if (error.Ok()) error = PutInPlace(moved, kept, wideTarget, attributes, calls, result.mergeIgnored);
  if (!error.Ok()) DeleteFileW(temp.CStr());
  if (!error.Ok() || !exists) DeleteFileW(kept.CStr());
  return result;
}

FileStatus CopyOverOldFile(const char* source, const char* target, WriteBytes write) {
  CopyCalls calls;
  calls.write = write;
  const WidePath wideSource{std::string_view(source)};
  return wideSource.Ok() ? ReplaceOldFile(wideSource.CStr(), target, calls).status : FileStatusOf(ERROR_INVALID_NAME);
}

}  // namespace applier
