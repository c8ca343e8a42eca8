// The stub's file work: its own file as a byte source, extracted files as
// sinks, and the extraction folder (created fresh, removed whole).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "archiver/lzh/byte_stream.h"

// The bytes [begin, end) of an open file, read through a buffer.
class FileRangeSource final : public lzh::ByteSource {
 public:
  FileRangeSource(HANDLE file, std::uint64_t begin, std::uint64_t end)
      : file_(file), begin_(begin), end_(end), buffer_(new std::uint8_t[kBufferSize]) {}
  ~FileRangeSource() override { delete[] buffer_; }
  FileRangeSource(const FileRangeSource&) = delete;
  FileRangeSource& operator=(const FileRangeSource&) = delete;
  std::size_t Read(std::uint8_t* data, std::size_t size) override;
  bool Failed() const override { return failed_; }
  bool Rewind() override;

 private:
  HANDLE file_;
  std::uint64_t begin_, end_;
  std::uint64_t position_ = 0;  // next byte to read, from begin_
  bool failed_ = false;
  std::uint32_t bufferStart_ = 0, bufferEnd_ = 0;
  static constexpr std::uint32_t kBufferSize = 32 * 1024;
  std::uint8_t* buffer_;
};

// Writes to an open file and tells the progress window how far it got.
class FileSink final : public lzh::ByteSink {
 public:
  using Advance = void (*)(std::uint64_t bytes);
  FileSink(HANDLE file, Advance advance) : file_(file), advance_(advance) {}
  bool Write(const std::uint8_t* data, std::size_t size) override;

 private:
  HANDLE file_;
  Advance advance_;
};

// Creates a new folder with a random name under base, in one step that fails
// when the name exists. When this process is elevated, only administrators
// and SYSTEM may write in it. Empty on failure.
std::string CreateFreshFolder(const std::string& base);

// Removes the folder and everything in it; links inside are removed, never
// followed. False when something stayed.
bool RemoveFolderTree(const std::string& folder);
