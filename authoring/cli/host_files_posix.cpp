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

#include <dirent.h>

#include <cstring>

#include "authoring/cli/host_files.h"

extern char** environ;

namespace {

// A system error's text: the file layer's one.
std::string ErrnoText(int error) { return ShownFileError({FileProblem::kOther, static_cast<std::uint32_t>(error)}); }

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
  // Each round converts as much as fits into the chunk, and iconv moves inAt and inLeft past what
  // it took. E2BIG only means that the chunk is full, so the loop goes on. Both charsets used here
  // keep no shift state, so no closing iconv call is needed.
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
      // Steps over one byte, not one character, so a character of several bytes can leave several
      // "?".
      out += '?';
      ++inAt;
      --inLeft;
    }
  }
  iconv_close(converter);
  return ok;
}

}  // namespace

bool ListHostFolder(const std::string& folder, std::vector<HostFolderEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool ok = true;
  for (;;) {
    errno = 0;
    const dirent* found = readdir(dir);
    if (!found) {
      ok = errno == 0;
      break;
    }
    const std::string name = found->d_name;
    if (name == "." || name == "..") continue;
    struct stat facts {};
    if (lstat(HostJoin(folder, name).c_str(), &facts) != 0) {
      ok = false;
      break;
    }
    HostFolderEntry entry;
    entry.hostName = name;
    if (!Convert("CP932", "UTF-8", name, entry.text, false)) entry.text.clear();
    entry.isFolder = S_ISDIR(facts.st_mode);
    entry.isLink = !S_ISDIR(facts.st_mode) && !S_ISREG(facts.st_mode);
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return ok;
}

std::vector<std::string> HostArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string ProgramFolder() {
  char path[PATH_MAX + 1] = {};
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  // An empty folder makes HostJoin return the bare file name, which is then looked up in the
  // current folder.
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
  // Adds a slash only where one is needed: "/" and "a" give "/a", and an empty folder leaves the
  // name relative.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(name);
}

std::string HostFolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "." rather than an empty text, because stat fails on an empty path and IsHostFolder would then
  // deny the current folder. "a.exe" gives ".", "/a" gives "/" and "x/y" gives "x".
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool HostPathInside(std::string_view path, std::string_view folder) {
  if (folder == "/") return !path.empty() && path[0] == '/';
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

std::optional<std::string> HostEnvironment(const char* name) {
  const char* value = getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

// The program in the first absolute folder of PATH that holds it as an
// executable file; empty when none does.
std::string FoundOnSearchPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    if (folder.empty() || folder[0] != '/') continue;  // the current folder, or one relative to it
    const std::string candidate = HostJoin(folder, program);
    if (IsHostFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace

int RunHostProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                   bool& notFound, std::string& error) {
  notFound = false;
  output.clear();
  const std::string found = FoundOnSearchPath(program);
  if (found.empty()) {
    notFound = true;
    error = ErrnoText(ENOENT);
    return -1;
  }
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
  const int started = posix_spawn(&child, found.c_str(), &actions, nullptr, argv.data(), environ);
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
  // Flushed line by line, so progress shows at once and keeps its order with stderr.
  fflush(stream);
}

}  // namespace

void PrintLine(std::string_view text) { PrintTo(stdout, text); }
void PrintErrorLine(std::string_view text) { PrintTo(stderr, text); }

// The monotonic clock is not moved by changes to the date, so only differences between two calls
// have a meaning.
double HostSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}
