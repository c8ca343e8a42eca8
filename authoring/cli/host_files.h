// What tarvelmond-build needs of the machine it runs on: paths and names,
// facts about files, the console, the signer, and the build's view of the
// file layer. A host path is the platform's own bytes (UTF-8 on Linux, code
// page 932 on Windows); every text shown is code page 932 and is converted
// for the console here. host_files.cpp holds what is the same everywhere
// (the files, on common/file_layer.h); host_files_posix.cpp and
// win32/host_files_win32.cpp the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/core/file_entry.h"
#include "archiver/lzh/byte_stream.h"
#include "common/file_layer.h"

// The program's arguments after its name, as host paths and texts.
std::vector<std::string> HostArguments(int argc, char** argv);

// The folder that holds the running program; empty when unknown.
std::string ProgramFolder();

// A file name of the project (code page 932) as a host path's bytes; false
// when it has no host form.
bool HostNameOfText(std::string_view text, std::string& name);
// A host path as code page 932 text for messages (what has no code page 932
// form becomes "?").
std::string TextOfHostPath(std::string_view path);
// A name in a folder, and the folder of a path ("." when the path has none),
// with the host's separator ("/" on Linux, "\" read by characters on Windows).
std::string HostJoin(std::string_view folder, std::string_view name);
std::string HostFolderOf(std::string_view path);

// A regular file (not a folder) is there.
bool IsHostFile(const std::string& path);
bool IsHostFolder(const std::string& path);
// The two paths name one file (both exist).
bool SameHostFile(const std::string& a, const std::string& b);
// Where a path leads once "..", "." and every link on its way are followed:
// an absolute path, nullopt when there is nothing there.
std::optional<std::string> ResolvedHostPath(const std::string& path);
// A resolved path is the resolved folder or lies inside it (as the host
// compares names: bytes on Linux, without case on Windows).
bool HostPathInside(std::string_view path, std::string_view folder);

// One entry of a folder: its host name and that name as code page 932
// text (empty when code page 932 cannot spell it). A link (a symbolic link,
// on Windows any reparse point) and anything that is neither a folder nor a
// regular file (a device, a pipe, a socket) is given as a link, so that it is
// never followed nor read.
struct HostFolderEntry {
  std::string hostName;
  std::string text;
  bool isFolder = false;
  bool isLink = false;
};
// The entries of a folder but "." and ".."; false when it cannot be listed.
bool ListHostFolder(const std::string& folder, std::vector<HostFolderEntry>& entries);

// The files themselves go through the one file layer (common/file_layer.h);
// what follows shapes it for the build: streams of the archive's entries
// and error texts for its messages (code page 932).

// A failure of the file layer as the messages show it.
std::string ShownFileError(const FileStatus& status);

// A file read from its start, with the facts its entry's header is made of.
class InputFile final : public lzh::ByteSource {
 public:
  bool Open(const std::string& path, std::string& error);  // error: the system's cause
  const FileFacts& Facts() const { return facts_; }
  std::size_t Read(std::uint8_t* data, std::size_t size) override { return file_.Read(data, size); }
  bool Failed() const override { return !file_.Status().Ok(); }
  bool Rewind() override { return file_.Rewind(); }
  std::string Error() const { return ShownFileError(file_.Status()); }  // why a read failed

 private:
  FileInput file_;
  FileFacts facts_;
};

// The package: a new file beside its path, in the path's folder, that
// replaces what is there only when Commit() is called; removed otherwise.
class OutputFile final : public lzh::SeekableSink {
 public:
  bool Create(const std::string& target, std::string& error);
  bool Write(const std::uint8_t* data, std::size_t size) override { return file_.Write(data, size); }
  std::uint64_t Position() const override { return file_.Position(); }
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) override {
    return file_.Overwrite(position, data, size);
  }
  bool Truncate(std::uint64_t position) override { return file_.Truncate(position); }
  // Writes out, closes and moves the file over the target; false with error.
  bool Commit(std::string& error);
  // Closes the file and leaves it where it is, under Path(), for a later step.
  bool Close(std::string& error);
  const std::string& Path() const { return file_.Path(); }
  std::string Error() const { return ShownFileError(file_.Status()); }  // why the last write failed

 private:
  FileOutput file_;
};

// Removes a file; nothing when it is not there.
void RemoveHostFile(const std::string& path);
// Moves a file over another in the same folder.
bool ReplaceHostFile(const std::string& from, const std::string& to, std::string& error);

// The whole file, up to maxBytes; nullopt with error when it cannot be read.
std::optional<std::string> ReadHostFile(const std::string& path, std::size_t maxBytes, std::string& error);

// The value of an environment variable, nullopt when unset.
std::optional<std::string> HostEnvironment(const char* name);

// Runs a program found on the search path with these arguments and waits.
// Only the search path's absolute folders are looked in: never the current
// folder (an empty or relative entry) nor, on Windows, the program's own
// folder, where a downloaded or checked-out file could stand in for it.
// Returns its exit code, or -1 with error when it could not be started (notFound
// says whether it is missing). Its output (stdout and stderr) is kept in
// output, as the host's text.
int RunHostProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                   bool& notFound, std::string& error);

// One line of code page 932 text to stdout or stderr, with a line end.
void PrintLine(std::string_view text);
void PrintErrorLine(std::string_view text);

// Seconds since some fixed moment, for the summary's time.
double HostSeconds();
