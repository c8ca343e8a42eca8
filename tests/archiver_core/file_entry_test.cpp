#include "archiver/core/file_entry.h"

#include "common/file_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All eight bytes differ, so a time that is cut short or has its halves swapped cannot compare
// equal.
constexpr std::uint64_t kSomeTime = 0x01D9'1234'5678'9ABCull;

TEST(FileEntry, UnixInstantsAsFileTimes) {
  EXPECT_EQ(FileTimeOfUnixInstant(0, 0), 116444736000000000ull);
  // One second is 10,000,000 steps of 100 ns and 999 ns are 9 whole steps, so the result lies
  // 10,000,009 above the value for 1970.
  EXPECT_EQ(FileTimeOfUnixInstant(1, 999), 116444736010000009ull);  // 100 ns steps, the rest dropped
  EXPECT_EQ(FileTimeOfUnixInstant(-11644473600, 0), 0u);             // 1601 itself
  // File times are unsigned, so an instant before 1601 is held at 0; without that it would wrap to
  // a huge date.
  EXPECT_EQ(FileTimeOfUnixInstant(-11644473601, 0), 0u);             // before it
  // The way back gives whole seconds only, so the half second is gone.
  EXPECT_EQ(lzh::UnixTimeOfFileTime(FileTimeOfUnixInstant(1700000000, 500000000)), 1700000000u);
}

TEST(FileEntry, HeaderFromTheFilesMetadata) {
  struct Case {
    std::uint32_t attributes;
    std::uint8_t stored;
  };
  // Read-only, hidden, system and archive are kept; the rest (normal,
  // temporary, compressed, ...) are not attributes an archive stores.
  const Case cases[] = {{kAttributeArchive, 0x20},
                        {kAttributeArchive | kAttributeReadOnly | kAttributeHidden | kAttributeSystem, 0x27},
                        {0x80 /* normal */, 0x00},
                        {kAttributeArchive | 0x100 /* temporary */ | 0x800 /* compressed */, 0x20}};
  // The stored byte is a sum of bits: 0x20 archive, 4 system, 2 hidden and 1 read-only make 0x27.
  for (const Case& c : cases) {
    FileFacts facts;
    facts.size = 1234;
    facts.attributes = c.attributes;
    facts.lastWriteTime = kSomeTime;
    lzh::NewEntry entry;
    std::string detail;
    ASSERT_EQ(NewEntryOfFile("表.txt", facts, entry, detail), UnlhaResult::kOk) << detail;
    EXPECT_EQ(entry.name, "表.txt");
    EXPECT_EQ(entry.size, 1234u);
    EXPECT_EQ(entry.attributes, c.stored) << c.attributes;
    // The one time a file keeps the same while it is read, in all three fields.
    EXPECT_EQ(entry.lastWriteTime, kSomeTime);
    EXPECT_EQ(entry.creationTime, kSomeTime);
    EXPECT_EQ(entry.lastAccessTime, kSomeTime);
  }
}

TEST(FileEntry, FilesThatMakeNoEntry) {
  struct Case {
    const char* name;
    std::uint64_t size;
    std::uint32_t attributes;
    UnlhaResult result;
    const char* detail;
  };
  const Case cases[] = {
      {"", 10, kAttributeArchive, UnlhaResult::kFileUnreadable, "ファイルの名前がありません"},
      {"ソ", 0, kAttributeDirectory, UnlhaResult::kFileUnreadable, "フォルダは追加できません"},
      {"big.dat", lzh::kMaxEntrySize, kAttributeArchive, UnlhaResult::kTooLarge, "4294967295 バイト"},
  };
  // The size limit is exclusive: kMaxEntrySize itself is already too large. A folder is refused by
  // its attribute, although its name would do.
  for (const Case& c : cases) {
    FileFacts facts;
    facts.size = c.size;
    facts.attributes = c.attributes;
    lzh::NewEntry entry;
    std::string detail;
    EXPECT_EQ(NewEntryOfFile(c.name, facts, entry, detail), c.result) << c.name;
    EXPECT_EQ(detail, c.detail) << c.name;
  }
  // One byte less is still an entry.
  FileFacts largest;
  largest.size = lzh::kMaxEntrySize - 1;
  lzh::NewEntry entry;
  std::string detail;
  EXPECT_EQ(NewEntryOfFile("big.dat", largest, entry, detail), UnlhaResult::kOk);
}

// A source that fails after its first bytes, and a sink that refuses writes.
class FailingSource final : public lzh::ByteSource {
 public:
  // Hands out at most three bytes and marks itself failed in the same call. The next read gives 0,
  // which looks like the end of the data, so only Failed() tells the caller that the file was not
  // read whole.
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    if (failed_) return 0;
    failed_ = true;
    const std::size_t some = size < 3 ? size : 3;
    for (std::size_t i = 0; i < some; ++i) data[i] = 'x';
    return some;
  }
  bool Failed() const override { return failed_; }
  bool Rewind() override { return false; }

 private:
  bool failed_ = false;
};

class RefusingSink final : public lzh::SeekableSink {
 public:
  bool Write(const std::uint8_t*, std::size_t) override { return false; }
  std::uint64_t Position() const override { return 0; }
  bool Overwrite(std::uint64_t, const std::uint8_t*, std::size_t) override { return false; }
  // Cutting back succeeds, so the refused write is the only error to report.
  bool Truncate(std::uint64_t) override { return true; }
};

TEST(FileEntry, WriteTellsTheOutcomeAsTheLibraryReportsIt) {
  const std::string text(4000, 'a');
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  FileFacts facts;
  facts.size = bytes.size();
  facts.lastWriteTime = kSomeTime;
  lzh::NewEntry entry;
  std::string detail;
  ASSERT_EQ(NewEntryOfFile("a.txt", facts, entry, detail), UnlhaResult::kOk);

  lzh::MemorySource data(bytes);
  lzh::MemorySink archive;
  AddedEntry added;
  ASSERT_EQ(WriteFileEntry(entry, data, archive, nullptr, added, detail), UnlhaResult::kOk) << detail;
  EXPECT_EQ(added.name, "a.txt");
  EXPECT_EQ(added.method, lzh::MethodName('5'));
  EXPECT_EQ(added.originalSize, 4000u);
  EXPECT_LT(added.packedSize, 100u);
  // What was written reads back with the file's time and attributes.
  ASSERT_TRUE(lzh::WriteEndMark(archive));
  lzh::MemorySource in(archive.bytes);
  lzh::ArchiveReader reader(in);
  lzh::EntryHeader header;
  ASSERT_EQ(reader.Next(header), lzh::ArchiveStatus::kOk);
  EXPECT_EQ(header.lastWriteTime, kSomeTime);
  // facts.attributes was never set in this test, so this also pins the default of FileFacts: the
  // archive bit.
  EXPECT_EQ(header.attributes, 0x20);
  EXPECT_EQ(header.packedSize, added.packedSize);

  FailingSource failing;
  lzh::MemorySink other;
  EXPECT_EQ(WriteFileEntry(entry, failing, other, nullptr, added, detail), UnlhaResult::kFileUnreadable);
  EXPECT_TRUE(other.bytes.empty());  // cut back to where it began
  // A new source, because the first write has already read the other one to its end.
  lzh::MemorySource again(bytes);
  RefusingSink refusing;
  EXPECT_EQ(WriteFileEntry(entry, again, refusing, nullptr, added, detail), UnlhaResult::kNotWritable);
}

}  // namespace
