#include "authoring/win32/old_version_files.h"

#include <string>

#include "common/path_text.h"
#include "common/sha256.h"
#include "common/win32/wide_text.h"
#include "common/win32/file_layer_win32.h"

namespace {
constexpr DWORD kHashChunkBytes = 0x10000;
}  // namespace

bool DiskOldTreeLister::ListFolder(std::string_view folder, FunctionRef<void(const OldTreeEntry&)> visit) {
  const std::wstring pattern = WideString(JoinPath(folder, "*"));
  if (pattern.empty()) return false;
  WIN32_FIND_DATAW entry{};
  HANDLE find = calls_.findFirst(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool spelled = true;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    char bytes[2 * MAX_PATH] = {};
    if (!WideToCp932(name, bytes, sizeof bytes)) {
      spelled = false;
      break;
    }
    OldTreeEntry visited;
    visited.name = bytes;
    visited.isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    visited.isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    visit(visited);
  } while (calls_.findNext(find, &entry));
  const bool ended = GetLastError() == ERROR_NO_MORE_FILES;
  calls_.findClose(find);
  return spelled && ended;
}

bool FileVersionOnDisk(std::string_view path, FileVersion& version) {
  const std::wstring wide = WideString(path);
  if (wide.empty()) return false;
  const FileHandle held = HoldHandle(CreateFileW(wide.c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                                                 nullptr));
  if (!held.Valid()) return false;
  const HANDLE file = AsHandle(held);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool plainFile = GetFileInformationByHandle(file, &info) &&
                         !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
  Sha256 hash;
  std::uint64_t size = 0;
  bool read = plainFile;
  std::string chunk(kHashChunkBytes, '\0');
  while (read) {
    DWORD got = 0;
    if (!ReadFile(file, chunk.data(), kHashChunkBytes, &got, nullptr)) read = false;
    if (!read || got == 0) break;
    hash.Add(chunk.data(), got);
    size += got;
  }
  if (!read) return false;
  version.size = size;
  version.hash = hash.Finish();
  return true;
}

KnownVersions MakeVersionListBytes(const AuthoringSession& session, const FileListRows& rows) {
  DiskOldTreeLister lister;
  const auto hash = [](std::string_view path, FileVersion& version) { return FileVersionOnDisk(path, version); };
  return CollectKnownVersions(session.model.exchangeTable, OldFolderPaths(session.model.oldVersions), rows, lister,
                              hash);
}
