// Byte sources and sinks on file handles, a temporary file that is removed
// unless it replaced its target, and the system's error texts. Paths are
// code page 932 (as the command line gives them) and reach the system as wide
// paths, whatever its code page.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archiver/lzh/byte_stream.h"
#include "common/win32/wide_text.h"

// Closes its handle when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  void Close();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Told of every byte a source reads; false stops the reading (cancel).
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  virtual bool Read(std::uint64_t position) = 0;
};

// Reads a file through a buffer of 64 KiB.
class FileSource final : public lzh::ByteSource {
 public:
  explicit FileSource(HANDLE file, ReadObserver* observer = nullptr) : file_(file), observer_(observer) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override;
  bool Failed() const override { return failed_; }
  bool Rewind() override;
  bool KeepGoing() override;  // tells the observer again
  std::uint64_t Position() const { return position_; }
  bool Stopped() const { return stopped_; }  // the observer said stop

 private:
  bool Fill();
  HANDLE file_;
  ReadObserver* observer_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(64 * 1024);
  std::size_t start_ = 0, end_ = 0;
  std::uint64_t position_ = 0;
  bool failed_ = false, stopped_ = false, atEnd_ = false;
};

// Writes a file through a buffer of 64 KiB; Overwrite and Truncate write the
// buffer out first.
class FileSink final : public lzh::SeekableSink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  bool Write(const std::uint8_t* data, std::size_t size) override;
  std::uint64_t Position() const override { return position_; }
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) override;
  bool Truncate(std::uint64_t position) override;
  bool Flush();  // the buffer to the file, then the file to the disk
  DWORD LastError() const { return lastError_; }

 private:
  bool WriteBuffer();
  bool WriteAt(std::uint64_t position, const std::uint8_t* data, std::size_t size);
  HANDLE file_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t position_ = 0;  // bytes of the file including the buffer
  std::uint64_t written_ = 0;   // bytes already in the file
  DWORD lastError_ = 0;
};

// A fresh empty file beside a target (in the target's folder, so that the
// final move is a rename on one volume). Deleted when it goes, unless
// ReplaceTarget moved it over the target.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  bool Create(const std::string& target);  // code page 932; false: GetLastError says why
  HANDLE Handle() const { return file_.Get(); }
  const std::string& Path() const { return path_; }  // code page 932, for reports
  // Closes the file and moves it over the target (MOVEFILE_REPLACE_EXISTING).
  bool ReplaceTarget();

 private:
  FileHandle file_;
  WidePath wide_, target_;
  std::string path_;
  bool moved_ = false;
};

// Opens a file to read by its code page 932 path (CreateFileW, sharing it for
// reading only); INVALID_HANDLE_VALUE when it cannot be opened (also when the
// path is no code page 932 or too long: GetLastError says which).
HANDLE OpenFileToRead(const std::string& path);

// GetFileAttributesW of a code page 932 path; INVALID_FILE_ATTRIBUTES when
// the file is not there or the path is no code page 932.
DWORD FileAttributes(const std::string& path);

// "Windows のエラー N: text" for a GetLastError value.
std::string SystemErrorText(DWORD error);
