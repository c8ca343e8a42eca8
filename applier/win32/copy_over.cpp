// The copy of one new file over an old one. The bytes go to a temporary
// file in the old file's folder, which then takes the old file's place in
// one step: after any failure the old file is exactly as it was, and the
// temporary file is gone.
#include "applier/win32/dialogs.h"
#include "common/win32/temp_beside.h"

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

}  // namespace

bool CopyOverOldFile(const char* source, const char* target, WriteBytes write) {
  // A folder (the "c:\" of a file not found) or a read-only file is not
  // replaced; the check comes first so that no temporary file is made for it.
  const DWORD attributes = GetFileAttributesA(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;
  HANDLE from = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  const WidePath wideTarget(target);
  WidePath temp;
  HANDLE to = wideTarget.Ok() ? CreateFileBeside(wideTarget.CStr(), L"~tv", GENERIC_WRITE, temp) : INVALID_HANDLE_VALUE;
  if (to == INVALID_HANDLE_VALUE) {
    CloseHandle(from);
    return false;
  }
  const bool copied = CopyBytes(from, to, write);
  CloseHandle(from);
  const bool closed = CloseHandle(to) != 0;
  // One rename on the same volume: the old file or the new one, never half
  // of either. It fails while another program has the old file open.
  if (copied && closed &&
      MoveFileExW(temp.CStr(), wideTarget.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temp.CStr());
  return false;
}

}  // namespace applier
