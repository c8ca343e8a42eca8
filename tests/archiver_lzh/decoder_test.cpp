/*
 * Feeds packed bytes to DecodeEntryData and checks its status, its output and how far it reads the
 * source. Small streams are written bit by bit with BitWriter, so that each can hold one chosen
 * fault; real ones come from fixtures through FirstEntryOfMethod. Decode is the short way for
 * bytes in memory. Tests that need the source afterwards, a failing source or sink, or a packed
 * size other than the byte count call DecodeEntryData themselves.
 */
#include "archiver/lzh/decoder.h"

#include <gtest/gtest.h>

#include "archiver/lzh/archive.h"
#include "archiver/lzh/crc16.h"
#include "lzh_test_support.h"
#include "tests/archiver_lzh/lh5_bit_writer.h"

using lzh_test::BitWriter;
using lzh_test::Bytes;

namespace {

std::uint16_t CrcOf(const Bytes& b) { return lzh::UpdateCrc16(0, b.data(), b.size()); }

lzh::DecodeStatus Decode(std::string_view method, const Bytes& packed, std::uint64_t originalSize,
                         std::uint16_t crc, Bytes* out = nullptr) {
  lzh::MemorySource source(packed);
  lzh::MemorySink sink;
  const lzh::DecodeStatus status = lzh::DecodeEntryData(method, source, packed.size(), originalSize, crc, sink);
  // Handed out whatever the status, so after a failure out holds what had been written until then.
  if (out) *out = sink.bytes;
  return status;
}

// The packed data and header of the first -lh5- entry of a fixture.
struct PackedEntry {
  lzh::EntryHeader header;
  Bytes packed;
};
// Returns an empty entry, after recording a test failure, when no entry has the method.
PackedEntry FirstEntryOfMethod(const Bytes& archive, const std::string& method) {
  lzh::MemorySource source(archive);
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  while (reader.Next(header) == lzh::ArchiveStatus::kOk) {
    if (header.method == method) {
      lzh::MemorySink raw;
      EXPECT_EQ(reader.CopyRaw(raw), lzh::ArchiveStatus::kOk);
      // CopyRaw gives the header followed by the data, so the last packedSize bytes are the packed
      // data.
      return {header, Bytes(raw.bytes.end() - static_cast<std::ptrdiff_t>(header.packedSize), raw.bytes.end())};
    }
    reader.Skip();
  }
  ADD_FAILURE() << "no " << method << " entry";
  return {};
}

class FailingSink final : public lzh::ByteSink {
 public:
  bool Write(const std::uint8_t*, std::size_t) override { return false; }
};

// Gives at most goodBytes bytes, then reports failure. It keeps a reference, so the bytes must
// outlive it.
class FailingSource final : public lzh::ByteSource {
 public:
  explicit FailingSource(const Bytes& bytes, std::size_t goodBytes) : bytes_(bytes), good_(goodBytes) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    std::size_t n = 0;
    while (n < size && position_ < good_ && position_ < bytes_.size()) data[n++] = bytes_[position_++];
    // Any short read counts as a failure. A read that ends exactly at the limit still succeeds,
    // and the next one fails.
    if (n < size) failed_ = true;
    return n;
  }
  bool Failed() const override { return failed_; }
  bool Rewind() override { return false; }

 private:
  const Bytes& bytes_;
  std::size_t good_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace

TEST(Decoder, SingleSymbolCodesTakeNoBits) {
  for (const char* method : {"-lh5-", "-lh6-", "-lh7-"}) {
    SCOPED_TRACE(method);
    // The count that opens the distance code is 4 bits wide in -lh5- and 5 bits in -lh6- and
    // -lh7-; a wrong width would shift everything after it.
    const int distanceBits = std::string(method) == "-lh5-" ? 4 : 5;
    BitWriter w;
    // Five literals and two matches of 4 make 5 + 8 = 13 letters. Symbol 256 stands for a length
    // of 3, so 257 is a length of 4.
    w.SingleSymbolBlock(5, 'A', 0, distanceBits);
    w.SingleSymbolBlock(2, 256 + 1, 0, distanceBits);  // two matches of 4 at distance 1
    Bytes out;
    const Bytes expected = lzh_test::ToBytes("AAAAAAAAAAAAA");
    EXPECT_EQ(Decode(method, w.bytes, expected.size(), CrcOf(expected), &out), lzh::DecodeStatus::kOk);
    EXPECT_EQ(out, expected);
  }
}

TEST(Decoder, StreamsLargeOutputFromLittleInput) {
  // One literal, then 65,535 matches of 256 bytes: 16 MiB from 15 bytes,
  // through a 64 KiB window.
  BitWriter w;
  w.SingleSymbolBlock(1, 'x', 0);
  // 65,535 is the most a block's 16-bit count can hold, and symbol 509 is the longest match: 509 -
  // 256 + 3 = 256 bytes.
  w.SingleSymbolBlock(65535, 256 + 253, 0);
  const std::uint64_t size = 1 + 65535ull * 256;
  const Bytes chunk(4096, 'x');
  std::uint16_t crc = 0;
  // The expected CRC is built from one 4,096-byte chunk used again and again, so the 16,776,961
  // bytes are never held at once; the last piece is 3,841 bytes.
  for (std::uint64_t left = size; left != 0;) {
    const std::size_t n = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
    crc = lzh::UpdateCrc16(crc, chunk.data(), n);
    left -= n;
  }
  lzh::MemorySource source(w.bytes);
  lzh::NullSink sink;
  EXPECT_EQ(lzh::DecodeEntryData("-lh5-", source, w.bytes.size(), size, crc, sink), lzh::DecodeStatus::kOk);
  EXPECT_EQ(sink.written, size);
}

TEST(Decoder, DamagedStreamsAreRefused) {
  struct Case {
    const char* what;
    Bytes packed;
    std::uint64_t originalSize;
  };
  std::vector<Case> cases;
  {
    BitWriter w;
    // A match of 3 with nothing written yet to copy from. The original size is 3 as well, so the
    // length itself fits.
    w.SingleSymbolBlock(1, 256, 0);
    cases.push_back({"match before the first byte", w.bytes, 3});
  }
  {
    BitWriter w;
    w.SingleSymbolBlock(0, 'a', 0);
    cases.push_back({"block of no symbols", w.bytes, 1});
  }
  {
    BitWriter w;
    w.SingleSymbolBlock(1, 'a', 0);
    // One literal and a match of 3 make 4 bytes, one more than the 3 stated.
    w.SingleSymbolBlock(1, 256, 0);
    cases.push_back({"match past the original size", w.bytes, 3});
  }
  {
    BitWriter w;
    // The literal code has 510 symbols, 0 to 509, so 510 is the first one outside.
    w.SingleSymbolBlock(1, 510, 0);
    cases.push_back({"literal code symbol out of range", w.bytes, 1});
  }
  {
    BitWriter w;
    // With -lh5- the distance symbols run from 0 to 13, so 14 is the first one outside.
    w.SingleSymbolBlock(1, 256, 14);
    cases.push_back({"distance code symbol out of range", w.bytes, 3});
  }
  {
    BitWriter w;
    w.SingleSymbolBlock(3, 'a', 0);
    cases.push_back({"stream ends before the original size", w.bytes, 4});
  }
  {
    BitWriter w;
    // The last three cases write the block's start by hand: a 16-bit symbol count, then the 5-bit
    // number of lengths in the code that packs the other code lengths.
    w.Put(1, 16);
    w.Put(20, 5);  // 20 lengths of a 19-symbol code
    w.Put(0, 32);
    cases.push_back({"too many code lengths", w.bytes, 1});
  }
  {
    BitWriter w;
    w.Put(1, 16);
    w.Put(3, 5);  // three lengths of 1: more codes than fit
    for (int i = 0; i < 3; ++i) w.Put(1, 3);
    // After the third length comes a 2-bit count of lengths to skip, here none. Only two codes of
    // one bit exist, so a third cannot be placed.
    w.Put(0, 2);
    w.Put(0, 32);
    cases.push_back({"oversubscribed code", w.bytes, 1});
  }
  {
    BitWriter w;
    w.Put(1, 16);
    w.Put(1, 5);
    w.Put(0x7FFF, 15);  // a length of 7 and twelve more one bits: 19
    w.Put(0, 32);
    cases.push_back({"code length above 16", w.bytes, 1});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Decode("-lh5-", c.packed, c.originalSize, 0), lzh::DecodeStatus::kDamaged) << c.what;
  }
}

TEST(Decoder, ReadsExactlyThePackedSize) {
  const PackedEntry entry = FirstEntryOfMethod(lzh_test::Fixture("lh5_level2.lzh"), "-lh5-");
  // Followed by other bytes, and with padding inside the packed size.
  for (std::size_t padding : {0, 1, 5000}) {
    SCOPED_TRACE(padding);
    Bytes bytes = entry.packed;
    // The decoder has all its output before it reaches the padding, yet must still read past it,
    // or the next entry would be looked for in the wrong place.
    bytes.insert(bytes.end(), padding, 0xAA);
    const Bytes after = {1, 2, 3};
    bytes.insert(bytes.end(), after.begin(), after.end());
    lzh::MemorySource source(bytes);
    lzh::NullSink sink;
    EXPECT_EQ(lzh::DecodeEntryData("-lh5-", source, entry.packed.size() + padding, entry.header.originalSize,
                                   entry.header.crc, sink),
              lzh::DecodeStatus::kOk);
    std::uint8_t rest[8];
    // Asks for 8 bytes where 3 should remain, so both reading too far and stopping too early
    // change the count.
    ASSERT_EQ(source.Read(rest, sizeof rest), after.size());
    EXPECT_EQ(Bytes(rest, rest + 3), after);
  }
}

TEST(Decoder, CutOrChangedDataNeverPassesAsGood) {
  for (const char* fixture : {"lh5_level2.lzh", "lh6_level2.lzh", "lh7_level1.lzh"}) {
    const Bytes archive = lzh_test::Fixture(fixture);
    // The fixture's first three letters name the method: lh6_level2.lzh gives -lh6-.
    const std::string method = "-" + std::string(fixture).substr(0, 3) + "-";
    const PackedEntry entry = FirstEntryOfMethod(archive, method);
    ASSERT_FALSE(entry.packed.empty());
    Bytes original;
    ASSERT_EQ(Decode(method, entry.packed, entry.header.originalSize, entry.header.crc, &original),
              lzh::DecodeStatus::kOk);
    SCOPED_TRACE(fixture);
    // The data is intact and only the expected CRC differs, by one bit, so the CRC comparison
    // alone must refuse it.
    EXPECT_EQ(Decode(method, entry.packed, entry.header.originalSize, entry.header.crc ^ 1),
              lzh::DecodeStatus::kDamaged);
    const Bytes half(entry.packed.begin(), entry.packed.begin() + static_cast<std::ptrdiff_t>(entry.packed.size() / 2));
    EXPECT_EQ(Decode(method, half, entry.header.originalSize, entry.header.crc), lzh::DecodeStatus::kDamaged);
    // All the bits are there, but the source ends before the packed size.
    lzh::MemorySource whole(entry.packed);
    lzh::NullSink sink;
    EXPECT_EQ(lzh::DecodeEntryData(method, whole, entry.packed.size() + 10, entry.header.originalSize,
                                   entry.header.crc, sink),
              lzh::DecodeStatus::kDamaged);
    // Every byte changed in turn: refused, or (where it did not matter) the same bytes.
    for (std::size_t i = 0; i < entry.packed.size(); i += entry.packed.size() / 150 + 1) {
      // The step of size / 150 + 1 keeps this to at most 150 trials: 3,000 packed bytes give a
      // step of 21 and 143 trials.
      Bytes changed = entry.packed;
      changed[i] ^= 0x5A;
      Bytes out;
      if (Decode(method, changed, entry.header.originalSize, entry.header.crc, &out) == lzh::DecodeStatus::kOk) {
        EXPECT_EQ(out, original) << "byte " << i;
      }
    }
  }
}

TEST(Decoder, StoredData) {
  const Bytes data = lzh_test::TextBytes(1000);
  Bytes out;
  EXPECT_EQ(Decode("-lh0-", data, data.size(), CrcOf(data), &out), lzh::DecodeStatus::kOk);
  EXPECT_EQ(out, data);
  // Stored data must be as long packed as unpacked; 1,000 bytes cannot give 1,001.
  EXPECT_EQ(Decode("-lh0-", data, data.size() + 1, CrcOf(data)), lzh::DecodeStatus::kDamaged);
  EXPECT_EQ(Decode("-lh0-", data, data.size(), CrcOf(data) ^ 0x8000), lzh::DecodeStatus::kDamaged);
  // Here the sizes agree at 1,000, but the source ends after 10 bytes.
  lzh::MemorySource cut(data.data(), 10);
  lzh::NullSink sink;
  EXPECT_EQ(lzh::DecodeEntryData("-lh0-", cut, data.size(), data.size(), CrcOf(data), sink),
            lzh::DecodeStatus::kDamaged);
}

TEST(Decoder, MethodsAndFailures) {
  struct Case {
    const char* method;
    bool supported;
  } cases[] = {{"-lh0-", true}, {"-lh5-", true}, {"-lh6-", true}, {"-lh7-", true},
               {"-lh1-", false}, {"-lzs-", false}, {"-lhd-", false}, {"-lh5", false}};
  // The name must match whole: -lh5 without its closing dash is refused.
  for (const Case& c : cases) EXPECT_EQ(lzh::IsSupportedMethod(c.method), c.supported) << c.method;
  EXPECT_EQ(Decode("-lh1-", Bytes{1, 2}, 2, 0), lzh::DecodeStatus::kUnsupportedMethod);

  const PackedEntry entry = FirstEntryOfMethod(lzh_test::Fixture("lh5_level2.lzh"), "-lh5-");
  for (const char* method : {"-lh0-", "-lh5-"}) {
    const Bytes& data = std::string(method) == "-lh0-" ? lzh_test::Fixture("files/text.txt") : entry.packed;
    SCOPED_TRACE(method);
    lzh::MemorySource source(data);
    FailingSink failing;
    EXPECT_EQ(lzh::DecodeEntryData(method, source, data.size(), entry.header.originalSize, entry.header.crc, failing),
              lzh::DecodeStatus::kWriteFailed);
    // The source breaks off halfway and says that it failed, which must give kReadFailed; sources
    // that merely end early give kDamaged in the tests above.
    FailingSource broken(data, data.size() / 2);
    lzh::NullSink sink;
    EXPECT_EQ(lzh::DecodeEntryData(method, broken, data.size(), entry.header.originalSize, entry.header.crc, sink),
              lzh::DecodeStatus::kReadFailed);
  }
}
