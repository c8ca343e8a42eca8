// The copy of one new file over an old one. The bytes go to a temporary
// file in the old file's folder, which then takes the old file's place in
// one step: after any failure the old file is exactly as it was, and the
// temporary file is gone.
#include "applier/win32/copy_over.h"

#include <string_view>

#include "common/fixed_text.h"
#include "common/path_text.h"

namespace applier {

namespace {

// A temporary file's path: the ANSI calls' limit.
using TempPath = FixedText<MAX_PATH>;

constexpr DWORD kChunkBytes = 64 * 1024;
char g_chunk[kChunkBytes];
constexpr int kTempNameAttempts = 64;

// "~tv" and up to four hex digits, as many as the path has room for.
HANDLE CreateTempBeside(std::string_view target, TempPath& temp) {
  const std::string_view folder = FolderOfPath(target);
  if (folder.empty()) return INVALID_HANDLE_VALUE;
  static unsigned counter = 0;
  const unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    char name[8] = {'~', 't', 'v'};
    unsigned value = seed + counter++;
    for (int digit = 3; digit < 7; ++digit, value >>= 4) name[digit] = "0123456789abcdef"[value & 15];
    // Fewer digits when the folder leaves no room for four.
    std::size_t length = 7;
    while (length > 4 && folder.size() + 1 + length > TempPath::kCapacity) --length;
    if (!JoinPath(folder, std::string_view(name, length), temp)) return INVALID_HANDLE_VALUE;
    // CREATE_NEW never takes a file that is already there.
    HANDLE file = CreateFileA(temp.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    // A folder of that name refuses access; a folder that takes no new file
    // leaves the name free, and no other name would do better.
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       (error == ERROR_ACCESS_DENIED && GetFileAttributesA(temp.CStr()) != INVALID_FILE_ATTRIBUTES);
    if (!taken) break;
  }
  temp.Clear();
  return INVALID_HANDLE_VALUE;
}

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
  TempPath temp;
  HANDLE to = CreateTempBeside(target, temp);
  if (to == INVALID_HANDLE_VALUE) {
    CloseHandle(from);
    return false;
  }
  const bool copied = CopyBytes(from, to, write);
  CloseHandle(from);
  const bool closed = CloseHandle(to) != 0;
  // One rename on the same volume: the old file or the new one, never half
  // of either. It fails while another program has the old file open.
  if (copied && closed && MoveFileExA(temp.CStr(), target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileA(temp.CStr());
  return false;
}

}  // namespace applier
