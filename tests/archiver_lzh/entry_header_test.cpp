#include "archiver/lzh/entry_header.h"

#include <gtest/gtest.h>

#include "archiver/lzh/crc16.h"
#include "lzh_test_support.h"

using lzh_test::Bytes;

namespace {

lzh::EntryHeader SomeHeader(const std::string& name) {
  lzh::EntryHeader header;
  header.method = "-lh5-";
  header.packedSize = 1234;
  header.originalSize = 0x89ABCDEF;
  header.crc = 0xBEEF;
  header.attributes = 0x21;
  header.name = name;
  header.hasWindowsTimes = true;
  header.creationTime = lzh_test::kSomeFileTime - 10;
  header.lastWriteTime = lzh_test::kSomeFileTime;
  header.lastAccessTime = lzh_test::kSomeFileTime + 10;
  return header;
}

lzh::HeaderStatus Read(const Bytes& bytes, lzh::EntryHeader& header, std::string& error) {
  lzh::MemorySource source(bytes);
  std::vector<std::uint8_t> raw;
  return lzh::ReadEntryHeader(source, header, raw, error);
}

std::uint16_t Le16At(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// A level 0 or level 1 header as older writers make them.
void FixChecksum(Bytes& h) {
  unsigned sum = 0;
  for (std::size_t i = 2; i < static_cast<std::size_t>(h[0]) + 2; ++i) sum += h[i];
  h[1] = static_cast<std::uint8_t>(sum);
}

// A level 1 header whose base names one attribute record (5 bytes).
Bytes WithAttributeRecord(Bytes h, std::uint8_t attributes) {
  h[h.size() - 2] = 5;
  FixChecksum(h);
  for (std::uint8_t b : {std::uint8_t{0x40}, attributes, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}}) h.push_back(b);
  return h;
}

Bytes OldHeader(int level, const std::string& path, std::uint32_t packed, std::uint32_t original) {
  Bytes h = {0, 0, '-', 'l', 'h', '5', '-'};
  for (std::uint32_t v : {packed, original, 0x5A2B6C00u})
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  h.push_back(level == 0 ? 0x21 : 0x20);
  h.push_back(static_cast<std::uint8_t>(level));
  h.push_back(static_cast<std::uint8_t>(path.size()));
  h.insert(h.end(), path.begin(), path.end());
  h.push_back(0x34);  // data CRC
  h.push_back(0x12);
  if (level == 1) {
    h.push_back('M');
    h.push_back(0);  // no records
    h.push_back(0);
  }
  h[0] = static_cast<std::uint8_t>(h.size() - 2);
  FixChecksum(h);
  return h;
}

}  // namespace

TEST(EntryHeader, Level2RoundTripKeepsEveryField) {
  const std::string names[] = {"a.txt", lzh_test::kNameWithTrail5C, lzh_test::kOtherNameWithTrail5C,
                               "能予\\x", std::string(200, 'n'), ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const lzh::EntryHeader original = SomeHeader(name);
    const Bytes bytes = lzh::FormatLevel2Header(original);
    lzh::EntryHeader read;
    std::string error;
    ASSERT_EQ(Read(bytes, read, error), lzh::HeaderStatus::kEntry) << error;
    EXPECT_EQ(read.method, "-lh5-");
    EXPECT_EQ(read.level, 2);
    EXPECT_EQ(read.packedSize, 1234u);
    EXPECT_EQ(read.originalSize, 0x89ABCDEFu);
    EXPECT_EQ(read.crc, 0xBEEF);
    EXPECT_EQ(read.attributes, 0x21);
    EXPECT_EQ(read.osId, 'w');
    EXPECT_EQ(read.name, name);  // one name: a 0x5C trail byte splits nothing
    EXPECT_EQ(read.folder, "");
    EXPECT_TRUE(read.hasWindowsTimes);
    EXPECT_EQ(read.creationTime, original.creationTime);
    EXPECT_EQ(read.lastWriteTime, original.lastWriteTime);
    EXPECT_EQ(read.lastAccessTime, original.lastAccessTime);
    EXPECT_EQ(read.unixTime, lzh::UnixTimeOfFileTime(original.lastWriteTime));
  }
}

TEST(EntryHeader, Level2LayoutWhatReadersNeed) {
  for (std::size_t nameSize = 0; nameSize < 600; ++nameSize) {
    const Bytes b = lzh::FormatLevel2Header(SomeHeader(std::string(nameSize, 'x')));
    SCOPED_TRACE(nameSize);
    ASSERT_GE(b.size(), 26u);
    EXPECT_EQ(Le16At(b, 0), b.size());
    EXPECT_NE(b[0], 0) << "a length with a low byte of 0 reads as the end";
    EXPECT_EQ(b[19], 0x20);
    EXPECT_EQ(b[20], 2);
    // The first record is the header CRC, over the header with it zeroed.
    ASSERT_GE(Le16At(b, 24), 5);
    ASSERT_EQ(b[26], 0x00);
    Bytes zeroed = b;
    zeroed[27] = zeroed[28] = 0;
    EXPECT_EQ(Le16At(b, 27), lzh::UpdateCrc16(0, zeroed.data(), zeroed.size()));
    lzh::EntryHeader read;
    std::string error;
    ASSERT_EQ(Read(b, read, error), lzh::HeaderStatus::kEntry) << error;
    EXPECT_EQ(read.name.size(), nameSize);
  }
}

TEST(EntryHeader, FolderRecordUsesFFSeparatorsReadDoubleByteAware) {
  lzh::EntryHeader header = SomeHeader("x.txt");
  header.folder = "表\\sub";  // the first 0x5C is a trail byte
  const Bytes b = lzh::FormatLevel2Header(header);
  const std::string stored(b.begin(), b.end());
  EXPECT_NE(stored.find(std::string("\x02\x95\x5C\xFFsub\xFF", 8)), std::string::npos);
  lzh::EntryHeader read;
  std::string error;
  ASSERT_EQ(Read(b, read, error), lzh::HeaderStatus::kEntry) << error;
  EXPECT_EQ(read.folder, "表\\sub");
  EXPECT_EQ(read.name, "x.txt");
}

TEST(EntryHeader, TimeConversions) {
  EXPECT_EQ(lzh::UnixTimeOfFileTime(116444736000000000ull), 0u);
  EXPECT_EQ(lzh::UnixTimeOfFileTime(116444736000000000ull + 9999999), 0u);  // whole seconds, cut down
  EXPECT_EQ(lzh::UnixTimeOfFileTime(0), 0u);                                // before 1970
  EXPECT_EQ(lzh::UnixTimeOfFileTime(~0ull), 0xFFFFFFFFu);
  EXPECT_EQ(lzh::FileTimeOfUnixTime(1700000000), 116444736000000000ull + 17000000000000000ull);
  EXPECT_EQ(lzh::UnixTimeOfFileTime(lzh::FileTimeOfUnixTime(1700000000)), 1700000000u);
}

TEST(EntryHeader, Level0And1PathsSplitDoubleByteAware) {
  struct Case {
    int level;
    std::string path;
    std::string folder, name;
  } cases[] = {
      {0, "表.txt", "", "表.txt"},
      {0, "dir\\ソフト.ini", "dir", "ソフト.ini"},
      {1, "a/b\\能.dll", "a\\b", "能.dll"},
      {1, "plain.txt", "", "plain.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    lzh::EntryHeader read;
    std::string error;
    ASSERT_EQ(Read(OldHeader(c.level, c.path, 10, 20), read, error), lzh::HeaderStatus::kEntry) << error;
    EXPECT_EQ(read.level, c.level);
    EXPECT_EQ(read.folder, c.folder);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.packedSize, 10u);
    EXPECT_EQ(read.originalSize, 20u);
    EXPECT_EQ(read.crc, 0x1234);
    EXPECT_EQ(read.dosTime, 0x5A2B6C00u);
  }
}

TEST(EntryHeader, Level1RecordsCountInThePackedSize) {
  const Bytes h = WithAttributeRecord(OldHeader(1, "x", 100, 200), 0x23);
  lzh::EntryHeader read;
  std::string error;
  ASSERT_EQ(Read(h, read, error), lzh::HeaderStatus::kEntry) << error;
  EXPECT_EQ(read.packedSize, 95u);
  EXPECT_EQ(read.attributes, 0x23);
}

TEST(EntryHeader, EndMarkAndCleanEnd) {
  lzh::EntryHeader read;
  std::string error;
  EXPECT_EQ(Read(Bytes{0}, read, error), lzh::HeaderStatus::kEnd);
  EXPECT_EQ(Read(Bytes{}, read, error), lzh::HeaderStatus::kEnd);
}

TEST(EntryHeader, DamagedHeadersAreRefused) {
  const Bytes good = lzh::FormatLevel2Header(SomeHeader(lzh_test::kNameWithTrail5C));
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  // Offsets: 24 first record size, 26 CRC record, 31 name record's size, 33 name.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"cut in the base header", cut(10)},
      {"cut in the records", cut(good.size() - 1)},
      {"no method dashes", with(2, 'x')},
      {"flipped name byte", with(33, good[33] ^ 1)},
      {"flipped size byte", with(8, good[8] ^ 1)},
      {"record size below 3", with(24, 2)},
      {"record beyond the header", with(31, 0xF0)},
      {"total below the base", with(0, 20)},
      {"level 3", with(20, 3)},
      {"level 0 with a bad checksum", [] {
         Bytes b = OldHeader(0, "a.txt", 1, 1);
         b[1] ^= 0xFF;
         return b;
       }()},
      {"level 0 name longer than the header", [] {
         Bytes b = OldHeader(0, "a.txt", 1, 1);
         b[21] = 200;
         FixChecksum(b);
         return b;
       }()},
      {"level 1 records larger than the packed size", WithAttributeRecord(OldHeader(1, "x", 3, 3), 0x20)},
      {"level 1 record cut short", [] {
         Bytes b = WithAttributeRecord(OldHeader(1, "x", 30, 3), 0x20);
         b.pop_back();
         return b;
       }()},
      {"level 1 header CRC record wrong (the checksum covers the base only)", [] {
         Bytes b = lzh_test::Fixture("lh5_level1.lzh");
         const std::size_t record = static_cast<std::size_t>(b[0]) + 2;
         EXPECT_EQ(b[record], 0x00);
         b[record + 1] ^= 0x10;
         return b;
       }()},
      {"times record too short", [&] {
         // Shrink the 0x41 record (the last, 27 bytes) to 26 and fix the CRC.
         Bytes b = good;
         const std::size_t timesAt = b.size() - 27;
         EXPECT_EQ(b[timesAt], 0x41);
         b[timesAt - 2] = 26;
         b.erase(b.end() - 3);
         b[0] = static_cast<std::uint8_t>(b.size());
         b[1] = static_cast<std::uint8_t>(b.size() >> 8);
         b[27] = b[28] = 0;
         const std::uint16_t crc = lzh::UpdateCrc16(0, b.data(), b.size());
         b[27] = static_cast<std::uint8_t>(crc);
         b[28] = static_cast<std::uint8_t>(crc >> 8);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    lzh::EntryHeader read;
    std::string error;
    EXPECT_EQ(Read(c.bytes, read, error), lzh::HeaderStatus::kBad) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(lzh_test::IsJapaneseReason(error)) << c.what << ": " << error;
  }
}

namespace {

// A level-2 header made of the given records (type byte and body each), with
// no header CRC unless one of them is 0x00; padding bytes after the last.
Bytes Level2WithRecords(const std::vector<Bytes>& records, std::size_t padding = 0) {
  Bytes h(26, 0);
  const char method[] = "-lh5-";
  std::copy(method, method + 5, h.begin() + 2);
  h[7] = 100;   // packed size
  h[11] = 200;  // original size
  h[15] = 0x10;  // Unix time 0x10
  h[19] = 0x20;
  h[20] = 2;
  h[23] = 'U';
  std::size_t sizeField = 24;
  for (const Bytes& r : records) {
    const std::size_t size = r.size() + 2;
    h[sizeField] = static_cast<std::uint8_t>(size);
    h[sizeField + 1] = static_cast<std::uint8_t>(size >> 8);
    h.insert(h.end(), r.begin(), r.end());
    sizeField = h.size();
    h.push_back(0);
    h.push_back(0);
  }
  h.insert(h.end(), padding, 0);
  h[0] = static_cast<std::uint8_t>(h.size());
  h[1] = static_cast<std::uint8_t>(h.size() >> 8);
  return h;
}

Bytes Le64Bytes(std::uint64_t v) {
  Bytes b;
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return b;
}

}  // namespace

TEST(EntryHeader, RecordsOfOtherWritersAreRead) {
  Bytes large = {0x42};
  for (std::uint64_t v : {0x123456789ull, 0x987654321ull}) {
    const Bytes b = Le64Bytes(v);
    large.insert(large.end(), b.begin(), b.end());
  }
  const Bytes name = {0x01, 0x95, 0x5C, 'x'};  // 表x: one name
  const Bytes link = {0x50, 0xFF, 0xA1};        // mode 0xA1FF: a symbolic link
  const Bytes unixTime = {0x54, 0x78, 0x56, 0x34, 0x12};
  const Bytes unknown = {0x7E, 1, 2, 3};
  lzh::EntryHeader read;
  std::string error;
  // Without a header CRC record, and with one padding byte after the records.
  ASSERT_EQ(Read(Level2WithRecords({name, large, link, unixTime, unknown}, 1), read, error), lzh::HeaderStatus::kEntry)
      << error;
  EXPECT_EQ(read.name, "表x");
  EXPECT_EQ(read.packedSize, 0x123456789ull);
  EXPECT_EQ(read.originalSize, 0x987654321ull);
  EXPECT_TRUE(read.hasUnixSymlink);
  EXPECT_EQ(read.unixTime, 0x12345678u);
  EXPECT_EQ(read.osId, 'U');
  EXPECT_EQ(read.attributes, 0x20);
  EXPECT_FALSE(read.hasWindowsTimes);

  // A plain file's mode is no link; a folder record splits at 0xFF only.
  const Bytes file = {0x50, 0xA4, 0x81};  // 0x81A4
  const Bytes folder = {0x02, 'a', 0xFF, 0x83, 0x5C, 0xFF};  // a, then ソ
  ASSERT_EQ(Read(Level2WithRecords({name, file, folder}), read, error), lzh::HeaderStatus::kEntry) << error;
  EXPECT_FALSE(read.hasUnixSymlink);
  EXPECT_EQ(read.folder, "a\\ソ");
  EXPECT_EQ(read.packedSize, 100u);
}

namespace {

// A header CRC record's bytes, its value set over the whole header h (the
// record at offset 26, as Level2WithRecords puts a first record).
void SetHeaderCrc(Bytes& h) {
  h[27] = h[28] = 0;
  const std::uint16_t crc = lzh::UpdateCrc16(0, h.data(), h.size());
  h[27] = static_cast<std::uint8_t>(crc);
  h[28] = static_cast<std::uint8_t>(crc >> 8);
}

// The header's stated length made shorter by `by` bytes, as an OS-9 archiver
// states it (its records run two bytes past it).
Bytes StatedShorter(Bytes h, std::size_t by) {
  const std::size_t total = Le16At(h, 0) - by;
  h[0] = static_cast<std::uint8_t>(total);
  h[1] = static_cast<std::uint8_t>(total >> 8);
  return h;
}

}  // namespace

// What other writers leave in their headers and other readers accept: a
// level-2 record chain that ends up to two bytes past the stated length (the
// entry's data then follows the chain), and a level 0/1 name followed by a
// zero byte and a comment.
TEST(EntryHeader, QuirksOfOtherWritersAreTolerated) {
  const Bytes name = {0x01, 0x95, 0x5C, '.', 't', 'x', 't'};  // 表.txt
  const Bytes crc = {0x00, 0, 0};
  const Bytes data = {'D', 'A', 'T', 'A'};
  // The length stated short, the header CRC over every byte of the records.
  Bytes shortCrc = StatedShorter(Level2WithRecords({crc, name}), 2);
  SetHeaderCrc(shortCrc);
  struct Case {
    const char* what;
    Bytes header;
    std::size_t headerBytes;  // read as the header, data excluded
  } cases[] = {
      {"OS-9: two bytes past", StatedShorter(Level2WithRecords({name}), 2), 35},
      {"OS-9: one byte past", StatedShorter(Level2WithRecords({name}), 1), 35},
      {"OS-9: two bytes past, with a header CRC over the records", shortCrc, 40},
      {"level 2 as stated", Level2WithRecords({name}), 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.header;
    bytes.insert(bytes.end(), data.begin(), data.end());
    lzh::MemorySource source(bytes);
    lzh::EntryHeader read;
    std::vector<std::uint8_t> raw;
    std::string error;
    ASSERT_EQ(lzh::ReadEntryHeader(source, read, raw, error), lzh::HeaderStatus::kEntry) << error;
    EXPECT_EQ(read.name, "表.txt");
    EXPECT_EQ(read.packedSize, 100u);
    EXPECT_EQ(raw, c.header);  // copied on as it came
    EXPECT_EQ(raw.size(), c.headerBytes);
    std::uint8_t next[4] = {};
    ASSERT_EQ(source.Read(next, 4), 4u);  // the data follows the chain
    EXPECT_EQ(Bytes(next, next + 4), data);
  }

  const struct {
    int level;
    std::string stored;  // the name field's bytes
    std::string folder, name;
  } names[] = {
      {0, std::string("ソフト.ini\0a comment", 20), "", "ソフト.ini"},
      {1, std::string("dir\\表.txt\0", 11), "dir", "表.txt"},
      {0, std::string("\0only a comment", 15), "", ""},
      {1, "no comment", "", "no comment"},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.stored);
    lzh::EntryHeader read;
    std::string error;
    ASSERT_EQ(Read(OldHeader(c.level, c.stored, 10, 20), read, error), lzh::HeaderStatus::kEntry) << error;
    EXPECT_EQ(read.folder, c.folder);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.crc, 0x1234);  // read after the whole field, comment included
  }
}

// Past the tolerance a chain is still damage: three bytes past the stated
// length, or two past with a next record announced there, or a header CRC
// that does not cover what was read.
TEST(EntryHeader, AChainFarPastItsLengthIsRefused) {
  const Bytes name = {0x01, 'a'};
  const Bytes attributes = {0x40, 0x20, 0};
  Bytes announcing = StatedShorter(Level2WithRecords({name}), 2);
  announcing[announcing.size() - 2] = 5;  // the last record names one more
  Bytes crcOverStated = Level2WithRecords({{0x00, 0, 0}, name});
  crcOverStated = StatedShorter(crcOverStated, 2);
  {
    Bytes stated(crcOverStated.begin(), crcOverStated.end() - 2);
    SetHeaderCrc(stated);
    crcOverStated[27] = stated[27];
    crcOverStated[28] = stated[28];
  }
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"three bytes past", StatedShorter(Level2WithRecords({name, attributes}), 3)},
      {"a record beyond", StatedShorter(Level2WithRecords({name, attributes}), 5)},
      {"another record announced past the length", announcing},
      {"the header CRC over the stated length only", crcOverStated},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.bytes;
    bytes.insert(bytes.end(), 8, 'x');  // data after it
    lzh::EntryHeader read;
    std::string error;
    EXPECT_EQ(Read(bytes, read, error), lzh::HeaderStatus::kBad) << c.what;
    EXPECT_TRUE(lzh_test::IsJapaneseReason(error)) << c.what << ": " << error;
  }
}
