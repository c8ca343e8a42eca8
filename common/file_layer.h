// The file layer: every program's reads and writes of whole files, its
// buffered output that replaces a target only when committed, and its
// input read in pieces, over one interface with one implementation per
// platform (file_layer_posix.cpp; win32/file_layer_win32.cpp through the W
// calls). Paths are the platform's own bytes: UTF-8 on POSIX, code page 932
// on Windows (converted to UTF-16 at the call). Every failure comes back as
// a reason the caller can act on (FileStatus), never through errno or
// GetLastError read later in another file; FileStatusText is the one text
// of a system error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class FileProblem {
  kNone,
  kNotFound,  // no such file, or a folder of its path is missing
  kDenied,    // the system refuses the access
  kInUse,     // another program holds the file (a sharing or lock violation)
  kReadOnly,  // a read-only file, or a medium or file system that is
  kDiskFull,  // no room on the volume (or over a size limit)
  kIsFolder,  // a folder where a file was meant
  kNotAFile,  // a device or a pipe where a file was meant
  kOther,
};

struct FileStatus {
  FileProblem problem = FileProblem::kNone;
  std::uint32_t systemCode = 0;  // errno or a Windows error code, for the text

  bool Ok() const { return problem == FileProblem::kNone; }
};

// The system's own text for a failure, in the platform's path encoding
// (UTF-8 on POSIX: "No such file or directory"; code page 932 on Windows:
// "Windows のエラー 2: ..."). Empty for success.
std::string FileStatusText(const FileStatus& status);

// An open file of the platform, closed when the object goes; on Windows it
// holds any handle CloseHandle closes (a pipe's end, a process, a thread),
// so that no handle of the programs is closed by hand.
class FileHandle {
 public:
  static constexpr std::intptr_t kNone = -1;
  FileHandle() = default;
  explicit FileHandle(std::intptr_t native) : native_(native) {}
  ~FileHandle() { Reset(); }
  FileHandle(FileHandle&& other) noexcept : native_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool Valid() const { return native_ != kNone; }
  std::intptr_t Native() const { return native_; }
  std::intptr_t Release() {
    const std::intptr_t native = native_;
    native_ = kNone;
    return native;
  }
  // Closes the file held (if any) and holds `native` instead; false when the
  // close reported an error.
  bool Reset(std::intptr_t native = kNone);

 private:
  std::intptr_t native_ = kNone;
};

// What an open file is. Attributes are the Windows bits (0x01 read-only,
// 0x02 hidden, 0x04 system, 0x10 folder, 0x20 archive); on POSIX as Wine
// shows a Unix file: the archive bit, read-only when nobody may write it,
// hidden for a dot name. Times are FILETIME values (100 ns since 1601).
struct FileDetails {
  std::uint64_t size = 0;
  std::uint32_t attributes = 0x20;
  std::uint64_t lastWriteTime = 0;
  bool folder = false;
};

// Who else may have the file open while it is read: by default whoever
// reads or writes it, as a plain open for reading allows (a file another
// program has open for writing is still read); kReadersOnly refuses a file
// open for writing (kInUse) and keeps it unchanged, its name too, until it
// is closed: the archiver's reads of what it replaces. POSIX has no such
// sharing: both are the same there.
enum class FileSharing { kReadersAndWriters, kReadersOnly };

// A file read from its start. A folder opens too (its details say so); any
// other kind of file (a device, a pipe) is refused.
class FileInput {
 public:
  FileStatus Open(const std::string& path, FileSharing sharing = FileSharing::kReadersAndWriters);
  const FileDetails& Details() const { return details_; }
  // Up to `size` bytes; fewer only at the end or on a failure (Status()).
  std::size_t Read(std::uint8_t* data, std::size_t size);
  bool Rewind();
  const FileStatus& Status() const { return status_; }
  void Close() { handle_.Reset(); }

 private:
  FileHandle handle_;
  FileDetails details_;
  FileStatus status_;
};

// A new file of a name of its own in the target's folder, written through a
// buffer, that takes the target's place only on Commit(); removed when the
// object goes otherwise. On POSIX it is made executable as a new file is
// (a package is a program).
class FileOutput {
 public:
  FileOutput() = default;
  ~FileOutput();
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  FileStatus Create(const std::string& target);
  bool Write(const std::uint8_t* data, std::size_t size);
  std::uint64_t Position() const { return position_; }
  // Overwrite and Truncate refuse a place past what was written.
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size);
  bool Truncate(std::uint64_t position);
  // Writes out and closes the file, leaving it under Path() for a later step.
  FileStatus Close();
  // Close() and then moves the file over the target.
  FileStatus Commit();
  const std::string& Path() const { return path_; }
  const FileStatus& Status() const { return status_; }  // why the last write failed

 private:
  bool Flush();
  bool WriteAt(std::uint64_t position, const std::uint8_t* data, std::size_t size);
  FileHandle handle_;
  std::string path_, target_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t position_ = 0, written_ = 0;
  bool committed_ = false;
  FileStatus status_;
};

// What is at a path, links followed.
enum class FileKind { kNone, kFile, kFolder, kOther };
FileKind KindOfFileAt(const std::string& path);
// The details of what is at a path without opening it (links followed): a
// file that cannot be opened for reading still has them.
FileStatus FileDetailsAt(const std::string& path, FileDetails& details);
// Whether two paths name one file, both there (the same device and file
// number; on Windows the same volume serial and file index).
bool SameFileAt(const std::string& a, const std::string& b);
// Where a path leads once "..", "." and every link (a junction on Windows)
// on its way are followed: an absolute path; empty when nothing is there.
std::string ResolvedFilePath(const std::string& path);

// The whole file, or its first maxBytes; a folder is kIsFolder.
FileStatus ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes);
// The bytes into a new file beside the target, which then takes its place:
// a failure leaves the target as it was.
FileStatus WriteWholeFile(const std::string& path, std::string_view bytes);
// The bytes written into the file itself, created or cut to zero length, as
// a plain save does it: others that hold it open for reading and writing
// keep their handles. Only for a target that cannot be replaced whole.
FileStatus WriteFileInPlace(const std::string& path, std::string_view bytes);
// Moves a file over another in the same folder; a read-only file or a
// folder in the target's place is never replaced.
FileStatus MoveFileOver(const std::string& from, const std::string& to);
// Removes a file; kNotFound when it is not there.
FileStatus RemoveFileAt(const std::string& path);
// A new, empty file in the target's folder named by the prefix, a few hex
// digits and the suffix (".lzh"), made where no file or folder of that name
// is (CREATE_NEW, O_EXCL), so no other program's file is ever taken for it;
// closed, its path in `path`. The one way to name a fresh file beside a
// target, as FileOutput names its own (win32/temp_beside.h on Windows).
FileStatus CreateFileBesideAt(const std::string& target, std::string_view prefix, std::string_view suffix,
                              std::string& path);
