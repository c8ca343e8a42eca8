// The host of tarvelmond-build on Linux and other POSIX systems: file names
// are UTF-8, the project's code page 932 names are converted with iconv.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "authoring/cli/host_files.h"

extern char** environ;

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::string ErrnoText(int error) { return TextOfHostPath(strerror(error)); }

// iconv from one charset to another; false when a byte sequence has no
// form in the other (unless `replace` puts "?" for it).
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, bool replace) {
  out.clear();
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input(in);
  char* inAt = input.data();
  std::size_t inLeft = input.size();
  bool ok = true;
  while (inLeft > 0) {
    char chunk[1024];
    char* outAt = chunk;
    std::size_t outLeft = sizeof chunk;
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    out.append(chunk, outAt - chunk);
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if (!replace) {
        ok = false;
        break;
      }
      out += '?';
      ++inAt;
      --inLeft;
    }
  }
  iconv_close(converter);
  return ok;
}

FileFacts FactsOf(const struct stat& info, std::string_view name) {
  FileFacts facts;
  facts.size = static_cast<std::uint64_t>(info.st_size);
  // As Wine shows a Unix file to Windows programs: every file has the
  // archive bit, one nobody may write is read-only, a dot name is hidden.
  facts.attributes = S_ISDIR(info.st_mode) ? kAttributeDirectory : kAttributeArchive;
  if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) facts.attributes |= kAttributeReadOnly;
  if (!name.empty() && name[0] == '.') facts.attributes |= kAttributeHidden;
  facts.lastWriteTime =
      FileTimeOfUnixInstant(info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
  return facts;
}

std::string NameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<std::string> HostArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string ProgramFolder() {
  char path[PATH_MAX + 1] = {};
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0) return "";
  return HostFolderOf(std::string_view(path, static_cast<std::size_t>(length)));
}

bool HostNameOfText(std::string_view text, std::string& name) { return Convert("UTF-8", "CP932", text, name, false); }

std::string TextOfHostPath(std::string_view path) {
  std::string text;
  Convert("CP932", "UTF-8", path, text, true);
  return text;
}

std::string HostJoin(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(name);
}

std::string HostFolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool IsHostFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsHostFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

InputFile::~InputFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool InputFile::Open(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  handle_ = fd;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  facts_ = FactsOf(info, NameOf(path));
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    error = "普通のファイルではありません";
    return false;
  }
  return true;
}

std::size_t InputFile::Read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(static_cast<int>(handle_), data + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      error_ = ErrnoText(errno);
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool InputFile::Rewind() {
  failed_ = false;
  return lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0;
}

OutputFile::~OutputFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  if (!committed_ && !path_.empty()) unlink(path_.c_str());
}

bool OutputFile::Create(const std::string& target, std::string& error) {
  target_ = target;
  std::string pattern = HostJoin(HostFolderOf(target), "." + NameOf(target) + ".XXXXXX");
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  handle_ = fd;
  path_ = pattern;
  buffer_.reserve(kBufferSize);
  return true;
}

bool OutputFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t put = pwrite(static_cast<int>(handle_), buffer_.data() + done, buffer_.size() - done,
                               static_cast<off_t>(written_ + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      error_ = ErrnoText(errno);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  if (buffer_.size() + size > kBufferSize && !Flush()) return false;
  if (size >= kBufferSize) {
    buffer_.assign(data, data + size);
    position_ += size;
    return Flush();
  }
  buffer_.insert(buffer_.end(), data, data + size);
  position_ += size;
  return true;
}

bool OutputFile::Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  if (!Flush()) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(static_cast<int>(handle_), data + done, size - done, static_cast<off_t>(position + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      error_ = ErrnoText(errno);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool OutputFile::Truncate(std::uint64_t position) {
  if (!Flush()) return false;
  if (ftruncate(static_cast<int>(handle_), static_cast<off_t>(position)) != 0) {
    error_ = ErrnoText(errno);
    return false;
  }
  position_ = written_ = position;
  return true;
}

bool OutputFile::Close(std::string& error) {
  if (!Flush() || fsync(static_cast<int>(handle_)) != 0) {
    error = error_.empty() ? ErrnoText(errno) : error_;
    return false;
  }
  // A package is a program: rw-r--r-- and the execute bits, as a new file gets them.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(static_cast<int>(handle_), 0777 & ~mask);
  close(static_cast<int>(handle_));
  handle_ = -1;
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (handle_ >= 0 && !Close(error)) return false;
  if (!ReplaceHostFile(path_, target_, error)) return false;
  committed_ = true;
  return true;
}

void RemoveHostFile(const std::string& path) { unlink(path.c_str()); }

bool ReplaceHostFile(const std::string& from, const std::string& to, std::string& error) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  return true;
}

std::optional<std::string> HostEnvironment(const char* name) {
  const char* value = getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

int RunHostProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                   bool& notFound, std::string& error) {
  notFound = false;
  output.clear();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipe_[2];
  if (pipe(pipe_) != 0) {
    error = ErrnoText(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_[0]);
  pid_t child = 0;
  const int started = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_[1]);
  if (started != 0) {
    close(pipe_[0]);
    notFound = started == ENOENT;
    error = ErrnoText(started);
    return -1;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(pipe_[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipe_[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = ErrnoText(errno);
      return -1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

namespace {

// The text as UTF-8, with a line end.
void PrintTo(FILE* stream, std::string_view text) {
  std::string out;
  Convert("UTF-8", "CP932", text, out, true);
  out += '\n';
  fwrite(out.data(), 1, out.size(), stream);
  fflush(stream);
}

}  // namespace

void PrintLine(std::string_view text) { PrintTo(stdout, text); }
void PrintErrorLine(std::string_view text) { PrintTo(stderr, text); }

double HostSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}
