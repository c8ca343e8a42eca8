// Windows implementation: code page 932 paths, converted for the wide file calls.
#include <windows.h>

#include <cstdio>

#include "common/file_bytes.h"
#include "common/path_text.h"
#include "common/win32/wide_text.h"

namespace {
// Longest path the programs hold, without its terminating zero.
constexpr std::size_t kMaxPathBytes = MAX_PATH - 1;
constexpr std::size_t kReadChunkBytes = 0x100000;
// Writes go out whole, in one WriteFile: a project file of a full table is
// some 5 MB, and every call is a trip through the system.
constexpr std::size_t kWriteChunkBytes = 0x40000000;
// A few hundred names are plenty: each one is only taken when it is free.
constexpr int kTempNameAttempts = 256;

bool WriteAll(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD want =
        static_cast<DWORD>(bytes.size() - done > kWriteChunkBytes ? kWriteChunkBytes : bytes.size() - done);
    if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr) || wrote != want) return false;
    done += wrote;
  }
  return true;
}

// Bytes into the file, closed afterwards; false when any step failed.
bool WriteAndClose(HANDLE file, std::string_view bytes) {
  const bool wrote = WriteAll(file, bytes);
  return CloseHandle(file) && wrote;
}

// As a plain save does it: the file itself, created or cut to zero length.
// Others that hold it open for reading and writing keep their handles.
bool WriteInPlace(const std::string& path, std::string_view bytes) {
  const WidePath wide(path);
  if (!wide.Ok()) return false;
  HANDLE file = CreateFileW(wide.CStr(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return file != INVALID_HANDLE_VALUE && WriteAndClose(file, bytes);
}

// A new, empty file of a short name of our own beside the target: "~st" and
// hex digits, as many as the path has room for (at least two, since the
// target's own path has at most 255 bytes). CREATE_NEW never takes a file
// that is already there. Empty when no name could be had.
std::string CreateTempBeside(const std::string& target, HANDLE& file) {
  // The target's path up to its name, so the temporary file lands in the
  // same folder, also for a name relative to a drive's current folder.
  std::string prefix = target.substr(0, target.size() - NameOfPath(target).size());
  if (prefix.empty() && target.size() > 2 && target[1] == ':') prefix = target.substr(0, 2);
  prefix += "~st";
  if (prefix.size() + 2 > kMaxPathBytes) return {};
  const std::size_t room = kMaxPathBytes - prefix.size();
  const int digits = room < 4 ? static_cast<int>(room) : 4;
  const unsigned mask = (1u << (4 * digits)) - 1;
  static unsigned counter = 0;
  const unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%0*x", digits, (seed + counter++) & mask);
    const std::string temp = prefix + hex;
    const WidePath wide(temp);
    if (!wide.Ok()) break;
    file = CreateFileW(wide.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return temp;
    const DWORD error = GetLastError();
    // A folder of that name refuses access too; a folder that takes no new
    // file leaves the name free.
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       (error == ERROR_ACCESS_DENIED && GetFileAttributesW(wide.CStr()) != INVALID_FILE_ATTRIBUTES);
    if (!taken) break;
  }
  return {};
}

// The target is open elsewhere without leave to be replaced.
bool IsHeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }
}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  // Shared as a plain open for reading is: a file another program has open
  // for writing is still read.
  const WidePath wide(path);
  if (!wide.Ok()) return std::nullopt;
  HANDLE file = CreateFileW(wide.CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) size.QuadPart = 0;
  const std::size_t limit =
      static_cast<unsigned long long>(size.QuadPart) < maxBytes ? static_cast<std::size_t>(size.QuadPart) : maxBytes;
  std::string bytes(limit, '\0');
  std::size_t done = 0;
  while (done < limit) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(limit - done > kReadChunkBytes ? kReadChunkBytes : limit - done);
    if (!ReadFile(file, bytes.data() + done, want, &got, nullptr) || got == 0) break;
    done += got;
  }
  CloseHandle(file);
  bytes.resize(done);
  return bytes;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  if (path.empty() || path.size() > kMaxPathBytes) return false;
  // The target itself must be a file we may replace: not a folder, not read-only.
  const WidePath widePath(path);
  if (!widePath.Ok()) return false;
  const DWORD attributes = GetFileAttributesW(widePath.CStr());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;

  HANDLE file = INVALID_HANDLE_VALUE;
  const std::string temp = CreateTempBeside(path, file);
  // No name of our own in that folder (none free, or we may write only the
  // file itself): save as a plain write would.
  if (temp.empty()) return WriteInPlace(path, bytes);

  const WidePath wideTemp(temp);  // converted once already: it came out of CreateTempBeside
  if (!WriteAndClose(file, bytes)) {
    DeleteFileW(wideTemp.CStr());
    return false;
  }
  if (MoveFileExW(wideTemp.CStr(), widePath.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  DeleteFileW(wideTemp.CStr());
  // Another program has the file open and does not let it be replaced; a
  // plain save writes into it all the same.
  return IsHeldByAnother(error) && WriteInPlace(path, bytes);
}
