#include "archiver/sfx/sfx_files.h"

#include <sddl.h>

#include <cstring>

#include "common/fixed_text.h"
#include "common/path_text.h"

// From advapi32 (RtlGenRandom): the system's cryptographic random source.
extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);

bool FileSink::Write(const std::uint8_t* data, std::size_t size) {
  // The decoder hands over at most a window's worth at a time.
  DWORD written = 0;
  if (!WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) || written != size) return false;
  if (advance_) advance_(size);
  return true;
}

namespace {

bool IsElevated() {
  HANDLE token = nullptr;
  // (HANDLE)-1 is the documented value of GetCurrentProcess(), one import fewer.
  if (!OpenProcessToken(reinterpret_cast<HANDLE>(-1), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool elevated =
      GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
  CloseHandle(token);
  return elevated;
}

}  // namespace

std::string CreateFreshFolder(const std::string& base) {
  // Administrators and SYSTEM only, not inherited from the parent: files
  // extracted by an elevated stub cannot be swapped by a user's process
  // before the elevated command runs them.
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (IsElevated()) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)",
                                                              SDDL_REVISION_1, &descriptor, nullptr))
      return std::string();
    attributes.lpSecurityDescriptor = descriptor;
  }
  std::string created;
  // A name that exists already (by chance, or planted) is never reused:
  // CreateDirectoryA fails on it and another name is drawn.
  for (int attempt = 0; attempt < 8 && created.empty(); ++attempt) {
    std::uint8_t random[8];
    if (!SystemFunction036(random, sizeof random)) break;
    FixedText<24> name;
    char* out = name.Data();
    *out++ = '~';
    for (std::uint8_t byte : random) {
      for (int digit : {byte >> 4, byte & 15}) *out++ = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    }
    const std::string path = JoinPath(base, name.View());
    if (CreateDirectoryA(path.c_str(), &attributes)) {
      created = path;
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  if (descriptor) LocalFree(descriptor);
  return created;
}

bool RemoveFolderTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  const std::string pattern = JoinPath(folder, "*");
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  bool all = true;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const char* name = found.cFileName;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;  // "." and ".."
      const std::string path = JoinPath(folder, name);
      const DWORD attributes = found.dwFileAttributes;
      if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A junction or folder link left by the command: the link itself is
      // removed, never what it points to.
      if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY)
        all = RemoveFolderTree(path) && all;
      else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        all = RemoveDirectoryA(path.c_str()) && all;
      else
        all = DeleteFileA(path.c_str()) && all;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  return RemoveDirectoryA(folder.c_str()) && all;
}
