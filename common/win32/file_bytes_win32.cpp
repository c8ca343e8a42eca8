// Windows implementation: ANSI file calls, so code page 932 paths pass as they are.
#include <windows.h>

#include "common/file_bytes.h"
#include "common/path_text.h"

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) size.QuadPart = 0;
  const std::size_t limit =
      static_cast<unsigned long long>(size.QuadPart) < maxBytes ? static_cast<std::size_t>(size.QuadPart) : maxBytes;
  std::string bytes(limit, '\0');
  std::size_t done = 0;
  while (done < limit) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(limit - done > 0x100000 ? 0x100000 : limit - done);
    if (!ReadFile(file, bytes.data() + done, want, &got, nullptr) || got == 0) break;
    done += got;
  }
  CloseHandle(file);
  bytes.resize(done);
  return bytes;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  // The target itself must be a file we may replace: not a folder, not read-only.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return false;

  std::string folder(FolderOfPath(path));
  if (folder.empty()) folder = ".";
  else if (folder.size() == 2 && folder[1] == ':') folder += '\\';  // "C:" means C:'s current folder
  char temp[MAX_PATH] = {};
  if (!GetTempFileNameA(folder.c_str(), "tvm", 0, temp)) return false;

  HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD want = static_cast<DWORD>(bytes.size() - done > 0x100000 ? 0x100000 : bytes.size() - done);
    ok = WriteFile(file, bytes.data() + done, want, &wrote, nullptr) && wrote == want;
    done += wrote;
  }
  if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
  if (ok && MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileA(temp);
  return false;
}
