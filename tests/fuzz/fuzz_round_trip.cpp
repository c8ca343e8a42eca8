// Writer and reader together: any bytes written as an entry (compressed, or
// stored when that is not smaller) must read back as the same bytes; and
// the same bytes coded as lh5 and as lh7 whatever their size (the writer
// takes lh7 only above 8 KiB) must decode to themselves.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archiver/lzh/archive.h"
#include "archiver/lzh/crc16.h"
#include "archiver/lzh/decoder.h"
#include "archiver/lzh/lh5_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lzh::NewEntry entry;
  entry.name = "\x95\x5C.dll";
  entry.size = size;
  entry.lastWriteTime = 133000000001234567ull;
  lzh::MemorySource source(data, size);
  lzh::MemorySink sink;
  lzh::EntryHeader written;
  std::string error;
  if (lzh::WriteEntry(entry, source, sink, nullptr, &written, error) != lzh::ArchiveStatus::kOk) std::abort();
  if (written.packedSize > size) std::abort();  // never larger than stored
  if (!lzh::WriteEndMark(sink)) std::abort();

  lzh::MemorySource archive(sink.bytes);
  lzh::ArchiveReader reader(archive);
  lzh::EntryHeader header;
  if (reader.Next(header) != lzh::ArchiveStatus::kOk || header.name != entry.name) std::abort();
  lzh::MemorySink out;
  if (reader.Extract(out) != lzh::ArchiveStatus::kOk) std::abort();
  if (out.bytes != std::vector<std::uint8_t>(data, data + size)) std::abort();
  if (reader.Next(header) != lzh::ArchiveStatus::kEnd) std::abort();

  const std::uint16_t crc = lzh::UpdateCrc16(0, data, size);
  const struct {
    lzh::LzhMethod method;
    const char* name;
  } methods[] = {{lzh::LzhMethod::kLh5, "-lh5-"}, {lzh::LzhMethod::kLh7, "-lh7-"}};
  for (const auto& m : methods) {
    lzh::MemorySink packed;
    lzh::Lh5Encoder encoder(packed, m.method, 1u);
    if (!encoder.Write(data, size) || !encoder.Finish()) std::abort();
    lzh::MemorySource in(packed.bytes);
    lzh::MemorySink decoded;
    if (lzh::DecodeEntryData(m.name, in, packed.bytes.size(), size, crc, decoded) != lzh::DecodeStatus::kOk) std::abort();
    if (decoded.bytes != std::vector<std::uint8_t>(data, data + size)) std::abort();
  }
  return 0;
}
