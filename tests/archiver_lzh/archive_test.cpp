#include "archiver/lzh/archive.h"

#include <gtest/gtest.h>

#include "archiver/lzh/crc16.h"
#include "lzh_test_support.h"

using lzh_test::Bytes;

namespace {

// The archive copied entry by entry as stored, as an add copies the entries
// already there; empty when a copy or the end mark fails.
Bytes CopiedEntryByEntry(const Bytes& archive) {
  lzh::MemorySource source(archive);
  lzh::ArchiveReader reader(source);
  lzh::MemorySink copy;
  lzh::EntryHeader header;
  while (reader.Next(header) == lzh::ArchiveStatus::kOk) {
    if (reader.CopyRaw(copy) != lzh::ArchiveStatus::kOk) return {};
  }
  if (!lzh::WriteEndMark(copy)) return {};
  return copy.bytes;
}

struct Expected {
  std::string name;
  const char* file;  // in fixtures/files
};

// Counts its calls and says no at the given one.
class CancelAt final : public lzh::Progress {
 public:
  explicit CancelAt(int call) : call_(call) {}
  bool Report(std::uint64_t done, std::uint64_t total) override {
    EXPECT_LE(done, total);
    return ++calls_ != call_;
  }

 private:
  int call_;
  int calls_ = 0;
};

lzh::ArchiveStatus Write(const Bytes& data, lzh::SeekableSink& sink, lzh::EntryHeader& header,
                         lzh::Progress* progress = nullptr, std::uint64_t size = ~0ull) {
  lzh::NewEntry entry;
  entry.name = lzh_test::kNameWithTrail5C;
  entry.size = size == ~0ull ? data.size() : size;
  entry.lastWriteTime = lzh_test::kSomeFileTime;
  lzh::MemorySource source(data);
  std::string error;
  return lzh::WriteEntry(entry, source, sink, progress, &header, error);
}

}  // namespace

// Archives written by a peer, of every method and header level it writes.
TEST(ArchiveReader, PeerArchivesExtractByteForByte) {
  const std::string sjis = "表.txt";  // its trail byte is 0x5C
  struct Case {
    const char* archive;
    int level;
    std::vector<Expected> entries;
  } cases[] = {
      {"lh5_level0.lzh", 0, {{sjis, "sjis_name.txt"}, {"text.txt", "text.txt"}, {"small.bin", "small.bin"}, {"empty.txt", "empty.txt"}}},
      {"lh5_level1.lzh", 1, {{sjis, "sjis_name.txt"}, {"text.txt", "text.txt"}, {"small.bin", "small.bin"}, {"empty.txt", "empty.txt"}}},
      {"lh5_level2.lzh", 2, {{sjis, "sjis_name.txt"}, {"text.txt", "text.txt"}, {"small.bin", "small.bin"}, {"empty.txt", "empty.txt"}}},
      {"lh6_level2.lzh", 2, {{"twice.bin", "twice.bin"}, {"text.txt", "text.txt"}}},
      {"lh7_level0.lzh", 0, {{"small.bin", "small.bin"}}},
      {"lh7_level1.lzh", 1, {{"twice.bin", "twice.bin"}}},
      {"lh0_level1.lzh", 1, {{"text.txt", "text.txt"}, {"small.bin", "small.bin"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::vector<lzh_test::ExtractedEntry> entries = lzh_test::ExtractAll(lzh_test::Fixture(c.archive));
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].header.name, c.entries[i].name);
      EXPECT_EQ(entries[i].header.folder, "");
      EXPECT_EQ(entries[i].header.level, c.level);
      EXPECT_EQ(entries[i].data, lzh_test::Fixture(std::string("files/") + c.entries[i].file)) << c.entries[i].name;
    }
    // Copied entry by entry as stored, every level gives back the same bytes
    // (an add copies the entries already there this way).
    const Bytes archive = lzh_test::Fixture(c.archive);
    EXPECT_TRUE(CopiedEntryByEntry(archive) == archive);
    // The methods the fixture is named for are really there.
    const std::string method = "-" + std::string(c.archive).substr(0, 3) + "-";
    bool found = false;
    for (const auto& e : entries) found = found || e.header.method == method;
    EXPECT_TRUE(found) << method;
  }
}

// 40,000 letters of "acgt" from a small generator, made by the peer into an
// lh5 stream of two blocks: the code tables are read again mid-stream.
TEST(ArchiveReader, PeerStreamOfTwoBlocks) {
  Bytes expected;
  std::uint32_t x = 1;
  for (int i = 0; i < 40000; ++i) {
    x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
    expected.push_back(static_cast<std::uint8_t>("acgt"[(x >> 16) & 3]));
  }
  const auto entries = lzh_test::ExtractAll(lzh_test::Fixture("lh5_level1_two_blocks.lzh"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].header.name, "bases.txt");
  EXPECT_EQ(entries[0].header.method, "-lh5-");
  EXPECT_TRUE(entries[0].data == expected);
}

TEST(ArchiveWriter, RoundTripsOfEveryKindOfData) {
  struct Case {
    const char* what;
    Bytes data;
    const char* method;
  } cases[] = {
      // Larger than lh5's window of 8 KiB: lh7; up to it: lh5.
      {"text", lzh_test::TextBytes(300000), "-lh7-"},
      {"text of one byte more than 8 KiB", lzh_test::TextBytes(8193), "-lh7-"},
      {"text of 8 KiB", lzh_test::TextBytes(8192), "-lh5-"},
      {"short text", lzh_test::TextBytes(600), "-lh5-"},
      {"random", lzh_test::RandomBytes(100000, 1), "-lh0-"},
      {"empty", {}, "-lh0-"},
      {"one byte", {0x5C}, "-lh0-"},
      {"runs", Bytes(70000, 0x5C), "-lh7-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<lzh::EntryHeader> written;
    const Bytes archive = lzh_test::MakeArchive({{lzh_test::kOtherNameWithTrail5C, c.data}}, &written);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].method, c.method);
    if (std::string(c.method) != "-lh0-") {
      EXPECT_LT(written[0].packedSize, c.data.size());
    } else {
      EXPECT_EQ(written[0].packedSize, c.data.size());
    }
    const auto entries = lzh_test::ExtractAll(archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].header.name, lzh_test::kOtherNameWithTrail5C);
    EXPECT_EQ(entries[0].header.method, c.method);
    EXPECT_EQ(entries[0].header.crc, lzh::UpdateCrc16(0, c.data.data(), c.data.size()));
    EXPECT_EQ(entries[0].header.lastWriteTime, lzh_test::kSomeFileTime);
    EXPECT_EQ(entries[0].header.unixTime, lzh::UnixTimeOfFileTime(lzh_test::kSomeFileTime));
    EXPECT_TRUE(entries[0].data == c.data);
  }
}

TEST(ArchiveWriter, EightMebibytesOfRandomDataAreStored) {
  const Bytes data = lzh_test::RandomBytes(8u << 20, 9);
  lzh::MemorySink sink;
  lzh::EntryHeader header;
  ASSERT_EQ(Write(data, sink, header), lzh::ArchiveStatus::kOk);
  EXPECT_EQ(header.method, "-lh0-");
  ASSERT_TRUE(lzh::WriteEndMark(sink));
  const auto entries = lzh_test::ExtractAll(sink.bytes);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].data == data);
  EXPECT_LT(sink.bytes.size(), data.size() + 200);
}

TEST(ArchiveWriter, CancelTooLargeAndFailuresLeaveTheSinkAsItWas) {
  const Bytes text = lzh_test::TextBytes(500000);  // several chunks
  for (int call : {1, 2, 5}) {
    SCOPED_TRACE(call);
    lzh::MemorySink sink;
    sink.bytes = {7, 7, 7};
    CancelAt cancel(call);
    lzh::EntryHeader header;
    EXPECT_EQ(Write(text, sink, header, &cancel), lzh::ArchiveStatus::kCancelled);
    EXPECT_EQ(sink.bytes, Bytes({7, 7, 7}));
  }
  lzh::MemorySink sink;
  lzh::EntryHeader header;
  EXPECT_EQ(Write({}, sink, header, nullptr, 4ull << 30), lzh::ArchiveStatus::kTooLarge);
  EXPECT_EQ(Write({}, sink, header, nullptr, lzh::kMaxEntrySize), lzh::ArchiveStatus::kTooLarge);
  EXPECT_TRUE(sink.bytes.empty());
}

TEST(ArchiveReader, CopyRawGivesTheStoredBytesAndCheckListsNames) {
  const std::vector<lzh_test::FileToAdd> files = {
      {lzh_test::kNameWithTrail5C, lzh_test::TextBytes(5000)},
      {lzh_test::kOtherNameWithTrail5C, {}},
      {"$", lzh_test::ToBytes("$Command=Tarvelmond.exe\r\n")},
  };
  const Bytes archive = lzh_test::MakeArchive(files);
  EXPECT_EQ(CopiedEntryByEntry(archive), archive);

  lzh::MemorySource again(archive);
  std::vector<std::string> names;
  std::string error;
  EXPECT_EQ(lzh::CheckArchive(again, error, &names), lzh::ArchiveStatus::kOk) << error;
  EXPECT_EQ(names, (std::vector<std::string>{lzh_test::kNameWithTrail5C, lzh_test::kOtherNameWithTrail5C, "$"}));
}

TEST(ArchiveReader, CheckFindsWhatIsWrong) {
  const Bytes archive = lzh_test::MakeArchive({{"a.txt", lzh_test::TextBytes(3000)}, {lzh_test::kNameWithTrail5C, lzh_test::TextBytes(2000)}});
  lzh::MemorySource first(archive);
  lzh::ArchiveReader reader(first);
  lzh::EntryHeader header;
  ASSERT_EQ(reader.Next(header), lzh::ArchiveStatus::kOk);
  const std::size_t firstEntryEnd = lzh::FormatLevel2Header(header).size() + header.packedSize;

  auto changed = [&](std::size_t at) {
    Bytes b = archive;
    b[at] ^= 0x01;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    lzh::ArchiveStatus status;
  } cases[] = {
      {"no LZH at all", lzh_test::ToBytes("MZ this is no archive at all"), lzh::ArchiveStatus::kNotLzh},
      {"empty file", {}, lzh::ArchiveStatus::kNotLzh},
      {"first header changed", changed(40), lzh::ArchiveStatus::kNotLzh},
      {"first entry's data changed", changed(firstEntryEnd - 20), lzh::ArchiveStatus::kDamaged},
      {"second header changed", changed(firstEntryEnd + 30), lzh::ArchiveStatus::kDamaged},
      {"cut in the second entry", Bytes(archive.begin(), archive.end() - 30), lzh::ArchiveStatus::kDamaged},
      {"cut in the second header", Bytes(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(firstEntryEnd) + 10),
       lzh::ArchiveStatus::kDamaged},
      {"unknown method", [&] {
         Bytes b = archive;
         b[firstEntryEnd + 5] = '1';  // -lh5- becomes -lh1-: the header CRC is fixed below
         Bytes h(b.begin() + static_cast<std::ptrdiff_t>(firstEntryEnd), b.end());
         const std::size_t size = h[0] | (h[1] << 8);
         h.resize(size);
         h[27] = h[28] = 0;
         const std::uint16_t crc = lzh::UpdateCrc16(0, h.data(), h.size());
         b[firstEntryEnd + 27] = static_cast<std::uint8_t>(crc);
         b[firstEntryEnd + 28] = static_cast<std::uint8_t>(crc >> 8);
         return b;
       }(), lzh::ArchiveStatus::kUnsupported},
  };
  for (const Case& c : cases) {
    lzh::MemorySource source(c.bytes);
    std::string error;
    EXPECT_EQ(lzh::CheckArchive(source, error), c.status) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(lzh_test::IsJapaneseReason(error)) << c.what << ": " << error;
  }
  // Only an end mark: an archive without entries. Without its end mark (some
  // writers leave it out) an archive still reads to its last entry.
  const Bytes endMark = {0};
  lzh::MemorySource endOnly(endMark);
  std::string error;
  EXPECT_EQ(lzh::CheckArchive(endOnly, error), lzh::ArchiveStatus::kOk);
  const Bytes noEndMark(archive.begin(), archive.end() - 1);
  lzh::MemorySource withoutEnd(noEndMark);
  std::vector<std::string> names;
  EXPECT_EQ(lzh::CheckArchive(withoutEnd, error, &names), lzh::ArchiveStatus::kOk);
  EXPECT_EQ(names.size(), 2u);
}

// Only the end mark alone is an archive without entries: a file that begins
// with a zero byte and goes on is some other file, never an empty archive
// that an add could write over.
TEST(ArchiveReader, AZeroByteWithMoreAfterItIsNoArchive) {
  const Bytes archive = lzh_test::MakeArchive({{"a.txt", lzh_test::TextBytes(500)}});
  Bytes text = lzh_test::ToBytes(std::string("\0", 1) + "A plain text that begins with a zero byte, not LZH\r\n");
  Bytes amiga = {0x00, 0x00, 0x03, 0xF3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};  // an Amiga hunk file
  amiga.resize(13237, 0x4E);
  Bytes zeroThenArchive = {0};
  zeroThenArchive.insert(zeroThenArchive.end(), archive.begin(), archive.end());
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"53 bytes of text after a zero byte", text},
      {"4,096 zero bytes", Bytes(4096, 0)},
      {"two zero bytes", Bytes(2, 0)},
      {"an Amiga executable", amiga},
      {"a zero byte before an archive", zeroThenArchive},
  };
  ASSERT_EQ(text.size(), 53u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lzh::MemorySource source(c.bytes);
    lzh::ArchiveReader reader(source);
    lzh::EntryHeader header;
    EXPECT_EQ(reader.Next(header), lzh::ArchiveStatus::kNotLzh);
    EXPECT_TRUE(lzh_test::IsJapaneseReason(reader.Error())) << reader.Error();
    lzh::MemorySource again(c.bytes);
    std::string error;
    EXPECT_EQ(lzh::CheckArchive(again, error), lzh::ArchiveStatus::kNotLzh);
  }
  // The end mark alone, and an archive's own end mark with bytes after it
  // (as a signature's alignment leaves), still end the archive.
  const Bytes endMark = {0};
  lzh::MemorySource endOnly(endMark);
  lzh::ArchiveReader reader(endOnly);
  lzh::EntryHeader header;
  EXPECT_EQ(reader.Next(header), lzh::ArchiveStatus::kEnd);
  Bytes padded = archive;
  padded.insert(padded.end(), 7, 0);
  lzh::MemorySource paddedSource(padded);
  std::string error;
  std::vector<std::string> names;
  EXPECT_EQ(lzh::CheckArchive(paddedSource, error, &names), lzh::ArchiveStatus::kOk) << error;
  EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
}

// Entries of an OS-9 archiver, whose headers state a length two bytes short,
// extract byte for byte and are copied on exactly as they came.
TEST(ArchiveReader, Os9EntriesExtractAndCopyAsTheyAre) {
  const Bytes text = lzh_test::TextBytes(20000);
  const Bytes random = lzh_test::RandomBytes(3000, 9);  // stored as -lh0-
  const Bytes os9 = lzh_test::AsOs9Archive(
      lzh_test::MakeArchive({{lzh_test::kNameWithTrail5C, text}, {"b.bin", random}, {"empty", {}}}));
  const std::vector<lzh_test::ExtractedEntry> entries = lzh_test::ExtractAll(os9);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].header.name, lzh_test::kNameWithTrail5C);
  EXPECT_EQ(entries[0].header.osId, 'K');
  EXPECT_EQ(entries[0].data, text);
  EXPECT_EQ(entries[1].data, random);
  EXPECT_TRUE(entries[2].data.empty());
  EXPECT_EQ(CopiedEntryByEntry(os9), os9);
}

namespace {

// A source in memory that counts how often it is asked whether to go on,
// and says no from the given time on (0: never).
class AskedSource final : public lzh::ByteSource {
 public:
  AskedSource(const Bytes& bytes, int noAt) : inner_(bytes), noAt_(noAt) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override { return inner_.Read(data, size); }
  bool Failed() const override { return false; }
  bool Rewind() override { return inner_.Rewind(); }
  bool KeepGoing() override { return ++asked != noAt_; }
  int asked = 0;

 private:
  lzh::MemorySource inner_;
  int noAt_;
};

}  // namespace

// Decoding asks its source, now and then, whether to go on: data that a few
// bytes decode to keeps a caller's window answering and its cancel heard.
TEST(ArchiveReader, LongDecodingAsksWhetherToGoOn) {
  const Bytes zeros(5u << 20, 0);
  const Bytes archive = lzh_test::MakeArchive({{"zeros.bin", zeros}});
  AskedSource going(archive, 0);
  std::string error;
  ASSERT_EQ(lzh::CheckArchive(going, error), lzh::ArchiveStatus::kOk) << error;
  EXPECT_GE(going.asked, 4);  // once a mebibyte

  AskedSource stopping(archive, 2);
  lzh::ArchiveReader reader(stopping);
  lzh::EntryHeader header;
  ASSERT_EQ(reader.Next(header), lzh::ArchiveStatus::kOk);
  lzh::NullSink sink;
  EXPECT_EQ(reader.Extract(sink), lzh::ArchiveStatus::kCancelled);
  EXPECT_EQ(stopping.asked, 2);
  EXPECT_LT(sink.written, zeros.size());
  EXPECT_TRUE(lzh_test::IsJapaneseReason(reader.Error())) << reader.Error();
}

TEST(ArchiveNames, SameEntryNameFoldsAsciiOnly) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Readme.TXT", "README.txt", true},
      {"表.dll", "表.DLL", true},
      {"表.dll", "\x95\x7C.dll", false},  // another trail byte
      {"ソフト.ini", "ソフト.ini", true},
      {"\x83\x41", "\x83\x61", false},  // trail bytes never fold
      {"a", "ab", false},
      {"@[", "`{", false},  // just outside the letters
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lzh::SameEntryName(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(lzh::SameEntryName(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

namespace {

// A sink in memory that refuses writes once it would hold more than limit bytes.
class SinkFullAt final : public lzh::SeekableSink {
 public:
  explicit SinkFullAt(std::size_t limit) : limit_(limit) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    if (bytes.size() + size > limit_) return false;
    return inner_.Write(data, size) && Sync();
  }
  std::uint64_t Position() const override { return inner_.Position(); }
  bool Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) override {
    return inner_.Overwrite(position, data, size) && Sync();
  }
  bool Truncate(std::uint64_t position) override { return inner_.Truncate(position) && Sync(); }
  Bytes bytes;

 private:
  bool Sync() {
    bytes = inner_.bytes;
    return true;
  }
  lzh::MemorySink inner_;
  std::size_t limit_;
};

// A source whose second reading (after Rewind) differs, fails, or cannot start.
class FlakySource final : public lzh::ByteSource {
 public:
  enum Flaw { kFailsAtFirstRead, kCannotRewind, kChangesOnRewind };
  FlakySource(const Bytes& bytes, Flaw flaw) : bytes_(bytes), flaw_(flaw) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    if (flaw_ == kFailsAtFirstRead && position_ >= 1000) {
      failed_ = true;
      return 0;
    }
    std::size_t n = 0;
    while (n < size && position_ < bytes_.size()) data[n++] = static_cast<std::uint8_t>(bytes_[position_++] ^ (rewound_ ? 1 : 0));
    return n;
  }
  bool Failed() const override { return failed_; }
  bool Rewind() override {
    if (flaw_ == kCannotRewind) return false;
    position_ = 0;
    rewound_ = flaw_ == kChangesOnRewind;
    return true;
  }

 private:
  const Bytes& bytes_;
  Flaw flaw_;
  std::size_t position_ = 0;
  bool rewound_ = false;
  bool failed_ = false;
};

}  // namespace

TEST(ArchiveWriter, FailuresOfSinkOrSourceCutTheSinkBack) {
  const Bytes random = lzh_test::RandomBytes(200000, 4);  // stored: read twice
  const Bytes text = lzh_test::TextBytes(200000);
  struct Case {
    const char* what;
    const Bytes& data;
    std::size_t sinkLimit;
    int flaw;  // -1: none
    lzh::ArchiveStatus status;
  } cases[] = {
      {"sink full in the header", text, 20, -1, lzh::ArchiveStatus::kWriteFailed},
      {"sink full in compressed data", text, 5000, -1, lzh::ArchiveStatus::kWriteFailed},
      {"sink full in stored data", random, 150000, -1, lzh::ArchiveStatus::kWriteFailed},
      {"source fails", text, ~std::size_t{0}, FlakySource::kFailsAtFirstRead, lzh::ArchiveStatus::kReadFailed},
      {"source cannot be read again", random, ~std::size_t{0}, FlakySource::kCannotRewind, lzh::ArchiveStatus::kReadFailed},
      {"source changed between readings", random, ~std::size_t{0}, FlakySource::kChangesOnRewind, lzh::ArchiveStatus::kReadFailed},
  };
  for (const Case& c : cases) {
    SinkFullAt sink(c.sinkLimit);
    const std::uint8_t before[] = {9, 9};
    ASSERT_TRUE(sink.Write(before, 2));
    lzh::NewEntry entry;
    entry.name = lzh_test::kOtherNameWithTrail5C;
    entry.size = c.data.size();
    std::string error;
    lzh::EntryHeader header;
    lzh::ArchiveStatus status;
    if (c.flaw < 0) {
      lzh::MemorySource source(c.data);
      status = lzh::WriteEntry(entry, source, sink, nullptr, &header, error);
    } else {
      FlakySource source(c.data, static_cast<FlakySource::Flaw>(c.flaw));
      status = lzh::WriteEntry(entry, source, sink, nullptr, &header, error);
    }
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(lzh_test::IsJapaneseReason(error)) << c.what << ": " << error;
    EXPECT_EQ(sink.bytes, Bytes({9, 9})) << c.what;
  }
}

namespace {

class RecordingProgress final : public lzh::Progress {
 public:
  bool Report(std::uint64_t done, std::uint64_t total) override {
    reports.push_back({done, total});
    return reports.size() != cancelAt;
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  std::size_t cancelAt = 0;  // 0: never
};

}  // namespace

TEST(ArchiveWriter, ProgressNeverRunsBackAndCancelsInEitherPass) {
  // Random data is compressed first, then stored: two readings of the file.
  const Bytes random = lzh_test::RandomBytes(300000, 6);
  RecordingProgress progress;
  lzh::MemorySink sink;
  lzh::EntryHeader header;
  ASSERT_EQ(Write(random, sink, header, &progress), lzh::ArchiveStatus::kOk);
  ASSERT_EQ(header.method, "-lh0-");
  const std::size_t calls = progress.reports.size();
  ASSERT_GE(calls, 2 * (random.size() / 65536 + 1));  // both passes asked, once a chunk
  for (std::size_t i = 0; i < calls; ++i) {
    EXPECT_EQ(progress.reports[i].second, random.size());
    if (i) {
      EXPECT_GE(progress.reports[i].first, progress.reports[i - 1].first) << i;
    }
  }
  EXPECT_EQ(progress.reports.back().first, random.size());

  // A no in the second pass cancels as well as one in the first.
  for (std::size_t at : {calls / 4, calls - 2}) {
    RecordingProgress cancelling;
    cancelling.cancelAt = at;
    lzh::MemorySink cut;
    EXPECT_EQ(Write(random, cut, header, &cancelling), lzh::ArchiveStatus::kCancelled) << at;
    EXPECT_TRUE(cut.bytes.empty()) << at;
  }
}
