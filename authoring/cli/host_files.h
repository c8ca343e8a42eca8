// What tarvelmond-build needs of the machine it runs on: files by host path,
// the console, the signer. A host path is the platform's own bytes (UTF-8 on
// Linux, code page 932 on Windows); every text shown is code page 932 and is
// converted for the console here. host_files_posix.cpp and
// win32/host_files_win32.cpp implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/core/file_entry.h"
#include "archiver/lzh/byte_stream.h"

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
// A host path joined with the host's own separator, and its folder.
std::string HostJoin(std::string_view folder, std::string_view name);
std::string HostFolderOf(std::string_view path);  // "." when the path has none

// A regular file (not a folder) is there.
bool IsHostFile(const std::string& path);
bool IsHostFolder(const std::string& path);
// The two paths name one file (both exist).
bool SameHostFile(const std::string& a, const std::string& b);

// A file read from its start, with the facts its entry's header is made of.
class InputFile final : public lzh::ByteSource {
 public:
  InputFile() = default;
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool Open(const std::string& path, std::string& error);  // error: the system's cause
  const FileFacts& Facts() const { return facts_; }
  std::size_t Read(std::uint8_t* data, std::size_t size) override;
  bool Failed() const override { return failed_; }
  bool Rewind() override;
  const std::string& Error() const { return error_; }  // why a read failed

 private:
  std::intptr_t handle_ = -1;
  FileFacts facts_;
  bool failed_ = false;
  std::string error_;
};

// A new file beside a target, in the target's folder, that replaces the
// target only when Commit() is called; removed when it goes otherwise.
class OutputFile final : public lzh::SeekableSink {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  bool Create(const std::string& target, std::string& error);
  bool Write(const std::uint8_t* data, std::size_t size) override;
  std::uint64_t Position() const override { return position_; }
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) override;
  bool Truncate(std::uint64_t position) override;
  // Writes out, closes and moves the file over the target; false with error.
  bool Commit(std::string& error);
  // Closes the file and leaves it where it is, under Path(), for a later step.
  bool Close(std::string& error);
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }  // why the last write failed

 private:
  bool Flush();
  std::intptr_t handle_ = -1;
  std::string path_, target_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t position_ = 0, written_ = 0;
  bool committed_ = false;
  std::string error_;
};

// Removes a file; nothing when it is not there.
void RemoveHostFile(const std::string& path);
// Moves a file over another in the same folder.
bool ReplaceHostFile(const std::string& from, const std::string& to, std::string& error);

// The whole file, up to maxBytes; nullopt with error when it cannot be read.
std::optional<std::string> ReadHostFile(const std::string& path, std::size_t maxBytes, std::string& error);

// The value of an environment variable, nullopt when unset.
std::optional<std::string> HostEnvironment(const char* name);

// Runs a program found on the search path with these arguments and waits:
// its exit code, or -1 with error when it could not be started (notFound
// says whether it is missing). Its output (stdout and stderr) is kept in
// output, as the host's text.
int RunHostProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                   bool& notFound, std::string& error);

// One line of code page 932 text to stdout or stderr, with a line end.
void PrintLine(std::string_view text);
void PrintErrorLine(std::string_view text);

// Seconds since some fixed moment, for the summary's time.
double HostSeconds();
