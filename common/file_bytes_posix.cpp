// Native implementation, used by the fast tests of the portable core.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/file_bytes.h"

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    // A 10-byte file with maxBytes 4 yields its first 4 bytes; an empty file yields an empty
    // string, not nullopt.
    if (size > 0) bytes.resize(static_cast<std::size_t>(size) < maxBytes ? static_cast<std::size_t>(size) : maxBytes);
    std::fseek(file, 0, SEEK_SET);
  }
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  // Drops the zero filler left when fread delivers less than the measured size.
  bytes.resize(got);
  return bytes;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  // As on Windows, a read-only file or a folder in the target's place is
  // not replaced (root's access() would allow it).
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0 && (S_ISDIR(existing.st_mode) || !(existing.st_mode & S_IWUSR)))
    return false;
  const std::size_t slash = path.find_last_of('/');
  // The temporary file shares the target's folder because rename cannot cross file systems:
  // "a/b.txt" gives "a/.save-XXXXXX", whose X's mkstemp fills in.
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".save-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  // write may take only part of the bytes, so each pass continues from done.
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) ok = false; else done += static_cast<std::size_t>(n);
  }
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  ok = (close(fd) == 0) && ok;
  // mkstemp creates the file with owner-only access, which the rename would otherwise carry to the
  // target.
  if (ok) fchmodat(AT_FDCWD, temp.c_str(), 0644, 0);
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}
