// Byte sources and sinks: the LZH code reads and writes through these, so it
// never touches a file itself. The Win32 layers implement them on files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzh {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into data; returns how many were read. Fewer than
  // asked means the end of the data, or a failure when Failed() says so.
  virtual std::size_t Read(std::uint8_t* data, std::size_t size) = 0;
  virtual bool Failed() const = 0;
  // Starts reading again from the first byte; false when it cannot.
  virtual bool Rewind() = 0;
  // Asked now and then while what was read is decoded without reading more
  // (a few bytes may give megabytes); false stops the decoding (a cancel).
  virtual bool KeepGoing() { return true; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all size bytes, or returns false.
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};

// A sink whose earlier bytes can be overwritten and whose end can be cut back:
// the archive writer patches a header once the entry's sizes are known, and
// cuts a compressed entry back to store it instead.
class SeekableSink : public ByteSink {
 public:
  virtual std::uint64_t Position() const = 0;  // bytes written so far
  virtual bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) = 0;
  virtual bool Truncate(std::uint64_t position) = 0;  // the next Write goes there
};

// In memory, for tests, the fuzzers and the small "$" entry.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit MemorySource(const std::vector<std::uint8_t>& bytes) : MemorySource(bytes.data(), bytes.size()) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override;
  bool Failed() const override { return false; }
  bool Rewind() override { position_ = 0; return true; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

class MemorySink final : public SeekableSink {
 public:
  bool Write(const std::uint8_t* data, std::size_t size) override;
  std::uint64_t Position() const override { return bytes.size(); }
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) override;
  bool Truncate(std::uint64_t position) override;
  std::vector<std::uint8_t> bytes;
};

// Counts and forgets: for checking an entry without keeping its bytes.
class NullSink final : public ByteSink {
 public:
  bool Write(const std::uint8_t*, std::size_t size) override { written += size; return true; }
  std::uint64_t written = 0;
};

}  // namespace lzh
