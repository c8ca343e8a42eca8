// Header reader: any bytes, read header after header as an archive is. A
// header that reads must survive being written as level 2 and read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archiver/lzh/entry_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lzh::MemorySource source(data, size);
  lzh::EntryHeader header;
  std::vector<std::uint8_t> raw;
  std::string error;
  for (int entries = 0; entries < 64; ++entries) {
    if (lzh::ReadEntryHeader(source, header, raw, error) != lzh::HeaderStatus::kEntry) break;
    if (raw.empty() || raw.size() > 0xFFFF) std::abort();
    if (header.packedSize > 0xFFFFFFFFu || header.originalSize > 0xFFFFFFFFu) continue;
    const std::vector<std::uint8_t> written = lzh::FormatLevel2Header(header);
    if (written.empty()) continue;  // name too long for one header
    lzh::MemorySource again(written);
    lzh::EntryHeader reread;
    std::vector<std::uint8_t> rawAgain;
    if (lzh::ReadEntryHeader(again, reread, rawAgain, error) != lzh::HeaderStatus::kEntry) std::abort();
    if (reread.name != header.name || reread.method != header.method || reread.packedSize != header.packedSize ||
        reread.originalSize != header.originalSize || reread.crc != header.crc ||
        reread.attributes != header.attributes || rawAgain != written) {
      std::abort();
    }
    // Skip the entry's data, as the archive reader does.
    std::vector<std::uint8_t> skip(4096);
    for (std::uint64_t left = header.packedSize; left != 0;) {
      const std::size_t want = left < skip.size() ? static_cast<std::size_t>(left) : skip.size();
      const std::size_t got = source.Read(skip.data(), want);
      if (got != want) return 0;
      left -= got;
    }
  }
  return 0;
}
