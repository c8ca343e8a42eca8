#include "lzh_test_support.h"

#include <gtest/gtest.h>

#include <random>

struct EmbeddedFixture {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};
extern const EmbeddedFixture kEmbeddedFixtures[];

namespace lzh_test {

Bytes Fixture(std::string_view name) {
  for (const EmbeddedFixture* f = kEmbeddedFixtures; f->name; ++f) {
    if (name == f->name) return Bytes(f->bytes, f->bytes + f->size);
  }
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() >> 24);
  return bytes;
}

Bytes TextBytes(std::size_t size) {
  static const char* const kWords[] = {"the", "archive", "holds", "every", "file", "of", "a", "package",
                                       "and", "its", "header", "names", "it", "by", "bytes", "window"};
  std::mt19937 random(12345);
  std::string text;
  while (text.size() < size) {
    const int words = 4 + static_cast<int>(random() % 9);
    for (int w = 0; w < words; ++w) {
      if (w) text += ' ';
      text += kWords[random() % 16];
    }
    text += "\r\n";
  }
  text.resize(size);
  return ToBytes(text);
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes MakeArchive(const std::vector<FileToAdd>& files, std::vector<lzh::EntryHeader>* written) {
  lzh::MemorySink sink;
  for (const FileToAdd& file : files) {
    lzh::NewEntry entry;
    entry.name = file.name;
    entry.size = file.data.size();
    entry.creationTime = kSomeFileTime - 50000000;
    entry.lastWriteTime = kSomeFileTime;
    entry.lastAccessTime = kSomeFileTime + 70000000;
    lzh::MemorySource source(file.data);
    lzh::EntryHeader header;
    std::string error;
    EXPECT_EQ(lzh::WriteEntry(entry, source, sink, nullptr, &header, error), lzh::ArchiveStatus::kOk) << error;
    if (written) written->push_back(header);
  }
  EXPECT_TRUE(lzh::WriteEndMark(sink));
  return sink.bytes;
}

std::vector<ExtractedEntry> ExtractAll(const Bytes& archive) {
  std::vector<ExtractedEntry> entries;
  lzh::MemorySource source(archive);
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  for (;;) {
    const lzh::ArchiveStatus status = reader.Next(header);
    if (status == lzh::ArchiveStatus::kEnd) break;
    if (status != lzh::ArchiveStatus::kOk) {
      ADD_FAILURE() << "header: " << reader.Error();
      break;
    }
    lzh::MemorySink sink;
    const lzh::ArchiveStatus extracted = reader.Extract(sink);
    if (extracted != lzh::ArchiveStatus::kOk) {
      ADD_FAILURE() << header.name << ": " << reader.Error();
      break;
    }
    entries.push_back({header, sink.bytes});
  }
  return entries;
}

}  // namespace lzh_test
