// The file layer on POSIX systems: file descriptors, errno as the reason.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_layer.h"
#include "common/file_time.h"

namespace {

FileStatus StatusOf(int error) {
  FileProblem problem = FileProblem::kOther;
  switch (error) {
    case 0: problem = FileProblem::kNone; break;
    case ENOENT:
    case ENOTDIR: problem = FileProblem::kNotFound; break;
    case EACCES:
    case EPERM: problem = FileProblem::kDenied; break;
    case ETXTBSY:
    case EBUSY: problem = FileProblem::kInUse; break;
    case EROFS: problem = FileProblem::kReadOnly; break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: problem = FileProblem::kDiskFull; break;
    case EISDIR: problem = FileProblem::kIsFolder; break;
    default: break;
  }
  return {problem, static_cast<std::uint32_t>(error)};
}

FileStatus LastStatus() { return StatusOf(errno); }

int Descriptor(const FileHandle& handle) { return static_cast<int>(handle.Native()); }

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileDetails DetailsOf(const struct stat& info, const std::string& path) {
  FileDetails details;
  details.size = static_cast<std::uint64_t>(info.st_size);
  details.folder = S_ISDIR(info.st_mode);
  // As Wine shows a Unix file to Windows programs: every file has the
  // archive bit, one nobody may write is read-only, a dot name is hidden.
  details.attributes = details.folder ? 0x10 : 0x20;
  if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) details.attributes |= 0x01;
  const std::string name = NameOf(path);
  if (!name.empty() && name[0] == '.') details.attributes |= 0x02;
  details.lastWriteTime = FileTimeOfUnixInstant(static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
  return details;
}

}  // namespace

std::string FileStatusText(const FileStatus& status) {
  if (status.Ok()) return "";
  if (status.systemCode == 0) return status.problem == FileProblem::kIsFolder ? strerror(EISDIR) : strerror(EIO);
  return strerror(static_cast<int>(status.systemCode));
}

bool FileHandle::Reset(std::intptr_t native) {
  bool closed = true;
  if (native_ != kNone) closed = close(static_cast<int>(native_)) == 0;
  native_ = native;
  return closed;
}

FileStatus FileInput::Open(const std::string& path, FileSharing) {
  status_ = FileStatus();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastStatus();
  handle_.Reset(fd);
  struct stat info;
  if (fstat(fd, &info) != 0) return LastStatus();
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return {FileProblem::kNotAFile, static_cast<std::uint32_t>(ENODEV)};
  details_ = DetailsOf(info, path);
  return status_;
}

FileStatus FileDetailsAt(const std::string& path, FileDetails& details) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return LastStatus();
  details = DetailsOf(info, path);
  return {};
}

std::size_t FileInput::Read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(Descriptor(handle_), data + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      status_ = LastStatus();
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool FileInput::Rewind() {
  status_ = FileStatus();
  if (lseek(Descriptor(handle_), 0, SEEK_SET) == 0) return true;
  status_ = LastStatus();
  return false;
}

namespace {

// The one way to name a fresh file beside a target here: made new
// (O_EXCL) in the target's folder, open for writing; -1 with errno.
int CreateFresh(const std::string& target, std::string_view prefix, std::string_view suffix, std::string& path) {
  path = FolderOf(target) + "/" + std::string(prefix) + "XXXXXX" + std::string(suffix);
  const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

}  // namespace

FileStatus FileOutput::Create(const std::string& target) {
  target_ = target;
  std::string fresh;
  const int fd = CreateFresh(target, "." + NameOf(target) + ".", "", fresh);
  if (fd < 0) return LastStatus();
  handle_.Reset(fd);
  path_ = fresh;
  return {};
}

bool FileOutput::WriteAt(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(Descriptor(handle_), data + done, size - done, static_cast<off_t>(position + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      status_ = LastStatus();
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool FileOutput::Truncate(std::uint64_t position) {
  if (position > position_ || !Flush()) return false;
  if (ftruncate(Descriptor(handle_), static_cast<off_t>(position)) != 0) {
    status_ = LastStatus();
    return false;
  }
  position_ = written_ = position;
  return true;
}

FileStatus FileOutput::Close() {
  if (!Flush()) return status_;
  if (fsync(Descriptor(handle_)) != 0) return status_ = LastStatus();
  // A new file's rights, execute bits included: rw-r--r-- and x under the usual mask.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(Descriptor(handle_), 0777 & ~mask);
  if (!handle_.Reset()) return status_ = LastStatus();
  return {};
}

FileStatus MoveFileOver(const std::string& from, const std::string& to) {
  // As on Windows, a read-only file or a folder in the target's place is
  // never replaced (root's rename would).
  struct stat existing;
  if (stat(to.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return {FileProblem::kIsFolder, static_cast<std::uint32_t>(EISDIR)};
    if (!(existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return {FileProblem::kReadOnly, static_cast<std::uint32_t>(EACCES)};
  }
  if (rename(from.c_str(), to.c_str()) != 0) return LastStatus();
  return {};
}

FileKind KindOfFileAt(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return FileKind::kNone;
  return S_ISREG(info.st_mode) ? FileKind::kFile : S_ISDIR(info.st_mode) ? FileKind::kFolder : FileKind::kOther;
}

bool SameFileAt(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string ResolvedFilePath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return "";
  std::string result(resolved);
  free(resolved);
  return result;
}

FileStatus WriteFileInPlace(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return LastStatus();
  FileHandle file(fd);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastStatus();
    }
    done += static_cast<std::size_t>(put);
  }
  if (!file.Reset()) return LastStatus();
  return {};
}

FileStatus RemoveFileAt(const std::string& path) {
  if (unlink(path.c_str()) != 0) return LastStatus();
  return {};
}

FileStatus CreateFileBesideAt(const std::string& target, std::string_view prefix, std::string_view suffix,
                              std::string& path) {
  path.clear();
  std::string pattern;
  const int fd = CreateFresh(target, prefix, suffix, pattern);
  if (fd < 0) return LastStatus();
  FileHandle file(fd);
  if (!file.Reset()) {
    const FileStatus status = LastStatus();
    unlink(pattern.c_str());
    return status;
  }
  path = pattern;
  return {};
}
