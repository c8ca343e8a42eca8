// Writer and reader together: any bytes written as an entry (compressed, or
// stored when that is not smaller) must read back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archiver/lzh/archive.h"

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
  return 0;
}
