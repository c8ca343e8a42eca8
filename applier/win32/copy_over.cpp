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
  FILETIME lastWrite;
  return GetFileTime(source, nullptr, nullptr, &lastWrite) && SetFileTime(temp, nullptr, nullptr, &lastWrite) &&
         FlushFileBuffers(temp);
}

// Whether no other program holds the old file open without letting it go:
// such a file cannot be replaced, and a replace tried on it under Wine
// leaves a file of its own beside it.
bool FreeToReplace(const WidePath& target) {
  HANDLE probe = CreateFileW(target.CStr(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  return true;
}

// The temporary file in the old file's place. ReplaceFileW keeps the old
// file's attributes, owner, security and streams, as a copy over it would;
// where the volume cannot (or there is no old file), one rename.
bool PutInPlace(const WidePath& temp, const WidePath& target, DWORD oldAttributes) {
  const bool oldExists = oldAttributes != INVALID_FILE_ATTRIBUTES;
  const bool replaced =
      oldExists && ReplaceFileW(target.CStr(), temp.CStr(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr);
  // A failed replace leaves both files under their names; the rename fails
  // too while another program has the old file open.
  if (!replaced && (GetFileAttributesW(temp.CStr()) == INVALID_FILE_ATTRIBUTES ||
                    !MoveFileExW(temp.CStr(), target.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)))
    return false;
  // The hidden and system marks stay, whichever way the file came (not every
  // system's replace keeps them).
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD now = GetFileAttributesW(target.CStr());
  if (oldExists && now != INVALID_FILE_ATTRIBUTES && (now & kKept) != (oldAttributes & kKept))
    SetFileAttributesW(target.CStr(), (now & ~kKept) | (oldAttributes & kKept));
  return true;
}

}  // namespace

bool CopyOverOldFile(const char* source, const char* target, WriteBytes write) {
  // A folder (the "c:\" of a file not found) or a read-only file is not
  // replaced; the check comes first so that no temporary file is made for it.
  const WidePath wideTarget{std::string_view(target)}, wideSource{std::string_view(source)};
  if (!wideTarget.Ok() || !wideSource.Ok()) return false;
  const DWORD attributes = GetFileAttributesW(wideTarget.CStr());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;
  if (attributes != INVALID_FILE_ATTRIBUTES && !FreeToReplace(wideTarget)) return false;
  HANDLE from = CreateFileW(wideSource.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  WidePath temp;
  HANDLE to = CreateFileBeside(wideTarget.CStr(), L"~tv", GENERIC_WRITE, temp);
  if (to == INVALID_HANDLE_VALUE) {
    CloseHandle(from);
    return false;
  }
  const bool copied = CopyBytes(from, to, write);
  CloseHandle(from);
  const bool closed = CloseHandle(to) != 0;
  // One step on the same volume: the old file or the new one, never half
  // of either.
  if (copied && closed && PutInPlace(temp, wideTarget, attributes)) return true;
  DeleteFileW(temp.CStr());
  return false;
}

}  // namespace applier
