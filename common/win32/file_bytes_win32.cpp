// Windows implementation: the code page 932 paths become wide paths for the
// W file calls, whatever the system's code page.
#include <windows.h>

#include "common/file_bytes.h"
#include "common/win32/temp_beside.h"
#include "common/win32/wide_text.h"

namespace {
// The longest path the programs hold, without its terminating zero.
constexpr std::size_t kMaxPathBytes = MAX_PATH - 1;
constexpr std::size_t kReadChunkBytes = 0x100000;
// Writes go out whole, in one WriteFile: a project file of a full table is
// some 5 MB, and every call is a trip through the system.
constexpr std::size_t kWriteChunkBytes = 0x40000000;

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
bool WriteInPlace(const wchar_t* path, std::string_view bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  return file != INVALID_HANDLE_VALUE && WriteAndClose(file, bytes);
}

// The target is open elsewhere without leave to be replaced.
bool IsHeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }
}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  const WidePath wide(path);
  if (!wide.Ok()) return std::nullopt;
  // Shared as a plain open for reading is: a file another program has open
  // for writing is still read.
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
  const WidePath wide(path);
  if (!wide.Ok()) return false;
  // The target itself must be a file we may replace: not a folder, not read-only.
  const DWORD attributes = GetFileAttributesW(wide.CStr());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;

  WidePath temp;
  HANDLE file = CreateFileBeside(wide.CStr(), L"~st", GENERIC_WRITE, temp);
  // No name of our own in that folder (none free, or we may write only the
  // file itself): save as a plain write would.
  if (file == INVALID_HANDLE_VALUE) return WriteInPlace(wide.CStr(), bytes);

  if (!WriteAndClose(file, bytes)) {
    DeleteFileW(temp.CStr());
    return false;
  }
  if (MoveFileExW(temp.CStr(), wide.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  DeleteFileW(temp.CStr());
  // Another program has the file open and does not let it be replaced; a
  // plain save writes into it all the same.
  return IsHeldByAnother(error) && WriteInPlace(wide.CStr(), bytes);
}
