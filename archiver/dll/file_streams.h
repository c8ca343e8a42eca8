// The file layer's files (common/file_layer.h) as the archive code's byte
// sources and sinks, with the progress window told of every byte read. Paths
// are code page 932 (as the command line gives them); the layer reaches the
// system through wide paths, whatever its code page, and returns every
// failure as a FileStatus, whose one text is FileStatusText.
#pragma once

#include <cstdint>
#include <vector>

#include "archiver/lzh/byte_stream.h"
#include "common/file_layer.h"

// Told of every byte a source reads; false stops the reading (cancel).
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  virtual bool Read(std::uint64_t position) = 0;
};

// Reads an open file through a buffer of 64 KiB.
class FileSource final : public lzh::ByteSource {
 public:
  explicit FileSource(FileInput& file, ReadObserver* observer = nullptr) : file_(file), observer_(observer) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override;
  bool Failed() const override { return failed_; }
  bool Rewind() override;
  bool KeepGoing() override;  // tells the observer again
  std::uint64_t Position() const { return position_; }
  bool Stopped() const { return stopped_; }  // the observer said stop

 private:
  bool Fill();
  FileInput& file_;
  ReadObserver* observer_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(64 * 1024);
  std::size_t start_ = 0, end_ = 0;
  std::uint64_t position_ = 0;
  bool failed_ = false, stopped_ = false, atEnd_ = false;
};

// The archive code's writes into a new file beside its target (FileOutput
// buffers them); the file takes the target's place only on its Commit().
class FileSink final : public lzh::SeekableSink {
 public:
  explicit FileSink(FileOutput& file) : file_(file) {}
  bool Write(const std::uint8_t* data, std::size_t size) override { return file_.Write(data, size); }
  std::uint64_t Position() const override { return file_.Position(); }
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) override {
    return file_.Overwrite(position, data, size);
  }
  bool Truncate(std::uint64_t position) override { return file_.Truncate(position); }

 private:
  FileOutput& file_;
};
