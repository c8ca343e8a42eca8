// Lists the entries of a package (or of a bare archive), one line each:
//   name  method  packed  original  crc  attributes  level  os  unix-time
//   creation  last-write  last-access  entry-hash
// tab-separated, the name as its stored bytes, times as FILETIME values, the
// hash over the entry's header and data exactly as stored. The scripts
// compare packages line by line with it.
//   package_entries PACKAGE [--extract DIR | --offset]
// --extract writes each entry's bytes (CRC checked) to DIR/NAME as well;
// --offset prints only where the archive begins in the package.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archiver/lzh/archive.h"

namespace {

// FNV-1a, 64 bits: enough to tell two entries' stored bytes apart.
class HashSink final : public lzh::ByteSink {
 public:
  bool Write(const std::uint8_t* data, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
    return true;
  }
  std::uint64_t hash = 0xcbf29ce484222325ull;
};

struct Entry {
  lzh::EntryHeader header;
  std::uint64_t hash = 0;
  std::vector<std::uint8_t> bytes;
};

// The entries of an archive that starts at `offset`; false when none does.
bool ReadEntries(const std::vector<std::uint8_t>& file, std::size_t offset, std::vector<Entry>& entries) {
  entries.clear();
  for (int pass = 0; pass < 2; ++pass) {
    lzh::MemorySource in(file.data() + offset, file.size() - offset);
    lzh::ArchiveReader reader(in);
    for (std::size_t index = 0;; ++index) {
      lzh::EntryHeader header;
      const lzh::ArchiveStatus status = reader.Next(header);
      if (status == lzh::ArchiveStatus::kEnd) break;
      if (status != lzh::ArchiveStatus::kOk) return false;
      if (pass == 0) {
        Entry entry;
        entry.header = header;
        HashSink hash;
        if (reader.CopyRaw(hash) != lzh::ArchiveStatus::kOk) return false;
        entry.hash = hash.hash;
        entries.push_back(entry);
      } else {
        lzh::MemorySink bytes;
        if (reader.Extract(bytes) != lzh::ArchiveStatus::kOk) return false;
        entries[index].bytes = bytes.bytes;
      }
    }
  }
  return !entries.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const bool offset = argc == 3 && std::string(argv[2]) == "--offset";
  if (argc != 2 && !offset && !(argc == 4 && std::string(argv[2]) == "--extract")) {
    std::fprintf(stderr, "usage: package_entries PACKAGE [--extract DIR | --offset]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "package_entries: cannot read %s\n", argv[1]);
    return 1;
  }
  // The archive is where the first header is that reads through to the end
  // mark with every CRC right, wherever the package's layout put it.
  std::vector<Entry> entries;
  std::size_t at = 0;
  bool found = false;
  for (; !found && at + 7 <= file.size(); ++at)
    if (file[at + 2] == '-' && file[at + 3] == 'l' && file[at + 4] == 'h' && file[at + 6] == '-')
      found = ReadEntries(file, at, entries);
  if (!found) {
    std::fprintf(stderr, "package_entries: no archive in %s\n", argv[1]);
    return 1;
  }
  if (offset) {
    std::printf("%zu\n", at - 1);
    return 0;
  }
  for (const Entry& entry : entries) {
    const lzh::EntryHeader& h = entry.header;
    std::printf("%s\t%s\t%llu\t%llu\t%04x\t%02x\t%u\t%c\t%u\t%llu\t%llu\t%llu\t%016llx\n", h.name.c_str(),
                h.method.c_str(), static_cast<unsigned long long>(h.packedSize),
                static_cast<unsigned long long>(h.originalSize), h.crc, h.attributes, h.level, h.osId, h.unixTime,
                static_cast<unsigned long long>(h.creationTime), static_cast<unsigned long long>(h.lastWriteTime),
                static_cast<unsigned long long>(h.lastAccessTime), static_cast<unsigned long long>(entry.hash));
    if (argc == 4) {
      std::ofstream out(std::string(argv[3]) + "/" + h.name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(entry.bytes.data()), static_cast<std::streamsize>(entry.bytes.size()));
      if (!out) {
        std::fprintf(stderr, "package_entries: cannot write %s/%s\n", argv[3], h.name.c_str());
        return 1;
      }
    }
  }
  return 0;
}
