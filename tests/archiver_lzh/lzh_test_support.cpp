/*
 * Makes repeatable test data and runs whole archives through the library's writer and reader in
 * memory. Failures are recorded as non-fatal test failures and the helpers still return what they
 * have, so a caller that depends on the result must check its size or content. The generators use
 * fixed or given seeds, so equal arguments give equal bytes on every run.
 */
#include "lzh_test_support.h"

#include <gtest/gtest.h>

#include <random>

#include "archiver/lzh/crc16.h"

struct EmbeddedFixture {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};
// The table ends with an entry whose name is null, which is where the lookup stops.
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
  // Takes the top byte of each 32-bit draw, so with one seed a shorter result is a prefix of a
  // longer one.
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() >> 24);
  return bytes;
}

Bytes TextBytes(std::size_t size) {
  static const char* const kWords[] = {"the", "archive", "holds", "every", "file", "of", "a", "package",
                                       "and", "its", "header", "names", "it", "by", "bytes", "window"};
  std::mt19937 random(12345);
  std::string text;
  while (text.size() < size) {
    // 4 to 12 words a line.
    const int words = 4 + static_cast<int>(random() % 9);
    for (int w = 0; w < words; ++w) {
      if (w) text += ' ';
      text += kWords[random() % 16];
    }
    text += "\r\n";
  }
  // Cuts the overshoot, so the text may end inside a word or between CR and LF.
  text.resize(size);
  return ToBytes(text);
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes AsOs9Archive(const Bytes& archive) {
  Bytes out = archive;
  std::size_t at = 0;
  // Headers are patched in place and no byte moves; the walk ends at the zero end mark.
  while (at < out.size() && out[at] != 0) {
    const std::size_t total = static_cast<std::size_t>(out[at] | (out[at + 1] << 8));
    const std::uint64_t packed = out[at + 7] | (out[at + 8] << 8) | (out[at + 9] << 16) |
                                 (static_cast<std::uint64_t>(out[at + 10]) << 24);
    EXPECT_EQ(out[at + 20], 2);
    EXPECT_EQ(out[at + 26], 0x00);  // our headers begin with their CRC record
    // A 60-byte header now states 58, while the step to the next entry still uses 60.
    out[at] = static_cast<std::uint8_t>(total - 2);
    out[at + 1] = static_cast<std::uint8_t>((total - 2) >> 8);
    out[at + 23] = 'K';
    // The CRC field lies inside the range it covers, so it is zeroed first, and the sum is taken
    // after every other change.
    out[at + 27] = out[at + 28] = 0;
    const std::uint16_t crc = lzh::UpdateCrc16(0, out.data() + at, total);
    out[at + 27] = static_cast<std::uint8_t>(crc);
    out[at + 28] = static_cast<std::uint8_t>(crc >> 8);
    at += total + static_cast<std::size_t>(packed);
  }
  return out;
}

bool IsJapaneseReason(const std::string& reason) {
  const std::string head = reason.substr(0, reason.find(": "));
  bool doubleByte = false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      doubleByte = true;
      // Skips the trail byte, which can equal an ASCII letter and would otherwise count as
      // English.
      ++i;
      continue;
    }
    const auto lower = [](unsigned char x) { return x >= 'a' && x <= 'z'; };
    // "OK" passes, but "-lh5-" before the first ": " fails because of "lh".
    if (lower(c) && i + 1 < head.size() && lower(static_cast<unsigned char>(head[i + 1]))) return false;
  }
  return doubleByte;
}

Bytes MakeArchive(const std::vector<FileToAdd>& files, std::vector<lzh::EntryHeader>* written) {
  lzh::MemorySink sink;
  for (const FileToAdd& file : files) {
    lzh::NewEntry entry;
    entry.name = file.name;
    entry.size = file.data.size();
    // Creation is 5 s before the last write and access 7 s after it, so swapped times would show.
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

// Stops at the first failure, so the result then holds only the entries before it.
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
