// Decoder of every method: the first byte picks the method, the next three
// the original size (at most 1 MiB), the next two the CRC; the rest is the
// packed data. The source refuses any read past the packed size.
#include <cstdint>
#include <cstdlib>

#include "archiver/lzh/archive.h"
#include "archiver/lzh/decoder.h"

namespace {

class BoundedSource final : public lzh::ByteSource {
 public:
  BoundedSource(const std::uint8_t* data, std::size_t size, std::size_t limit) : inner_(data, size), limit_(limit) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    if (size > limit_ - read_) std::abort();  // a read past the packed size
    const std::size_t got = inner_.Read(data, size);
    read_ += got;
    return got;
  }
  bool Failed() const override { return false; }
  bool Rewind() override { return false; }

 private:
  lzh::MemorySource inner_;
  std::size_t limit_;
  std::size_t read_ = 0;
};

class CappedSink final : public lzh::ByteSink {
 public:
  bool Write(const std::uint8_t*, std::size_t size) override {
    written_ += size;
    return written_ <= (4u << 20);
  }

 private:
  std::size_t written_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  static const char* const kMethods[] = {"-lh0-", "-lh5-", "-lh6-", "-lh7-"};
  const char* method = kMethods[data[0] & 3];
  const std::uint64_t originalSize = data[1] | (data[2] << 8) | (static_cast<std::uint32_t>(data[3] & 0x0F) << 16);
  const std::uint16_t crc = static_cast<std::uint16_t>(data[4] | (data[5] << 8));
  const std::uint8_t* packed = data + 6;
  const std::size_t packedSize = size - 6;
  // The packed size given to the decoder is sometimes less than the bytes
  // there: what lies after it must stay unread.
  const std::size_t limit = (data[0] & 4) ? packedSize / 2 : packedSize;
  BoundedSource source(packed, packedSize, limit);
  lzh::NullSink sink;
  const lzh::DecodeStatus status = lzh::DecodeEntryData(method, source, limit, originalSize, crc, sink);
  if (status == lzh::DecodeStatus::kOk && sink.written != originalSize) std::abort();
  if (sink.written > originalSize) std::abort();

  // The same bytes as an archive, entry by entry; the sink refuses more than
  // a few MiB so that a small input cannot ask for gigabytes.
  if (data[0] & 8) {
    lzh::MemorySource archive(packed, packedSize);
    lzh::ArchiveReader reader(archive);
    lzh::EntryHeader header;
    while (reader.Next(header) == lzh::ArchiveStatus::kOk) {
      CappedSink capped;
      if (reader.Extract(capped) != lzh::ArchiveStatus::kOk) break;
    }
  }
  return 0;
}
