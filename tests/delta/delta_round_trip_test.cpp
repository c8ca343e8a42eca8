// The encoder's deltas through the streamed decoder: every case rebuilds the
// new file byte for byte, and the deltas of related files are small.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "archiver/lzh/lh5_encoder.h"
#include "delta/core/delta_encoder.h"
#include "tests/delta/delta_test_support.h"

namespace {

using delta_test::Bytes;

struct Pair {
  Bytes old;
  Bytes neu;
};

// The delta's bytes as the package's archive entry stores them (lh7).
std::size_t Lh7Size(const Bytes& bytes) {
  lzh::MemorySink sink;
  lzh::Lh5Encoder encoder(sink, lzh::LzhMethod::kLh7);
  encoder.Write(bytes.data(), bytes.size());
  encoder.Finish();
  return sink.bytes.size();
}

Pair WithEdits(Bytes old, std::size_t edits, std::uint32_t seed) {
  Bytes neu = old;
  const Bytes noise = delta_test::RandomBytes(edits * 2 + 1, seed);
  for (std::size_t i = 0; i < edits && !neu.empty(); ++i) {
    neu[(noise[2 * i] * 7919u + noise[2 * i + 1] * 104729u + i * 6007u) % neu.size()] ^= 0x41;
  }
  return {std::move(old), std::move(neu)};
}

Pair Inserted(Bytes old, std::size_t at, std::size_t count) {
  Bytes neu = old;
  const Bytes added = delta_test::RandomBytes(count, 77);
  neu.insert(neu.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  return {std::move(old), std::move(neu)};
}

Pair Deleted(Bytes old, std::size_t at, std::size_t count) {
  Bytes neu = old;
  neu.erase(neu.begin() + static_cast<std::ptrdiff_t>(at), neu.begin() + static_cast<std::ptrdiff_t>(at + count));
  return {std::move(old), std::move(neu)};
}

// Code page 932 text whose trail bytes are 0x5C (表, ソ, 能, 予) beside
// backslashes, as paths in a configuration file.
Bytes BackslashHeavy(std::size_t size) {
  const std::string piece = "C:\\表示\\ソフト\\能力\\予定.txt\r\n";
  Bytes bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), piece.begin(), piece.end());
  bytes.resize(size);
  return bytes;
}

struct RoundTripCase {
  const char* name;
  std::function<Pair()> make;
  // The delta's size must stay at or below this share of the new file (plus
  // the header and a little per block); 0 for no bound.
  double maxShare;
};

class DeltaRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DeltaRoundTrip, RebuildsTheNewFileExactly) {
  const Pair pair = GetParam().make();
  Bytes deltaBytes;
  delta::EncodeStats stats;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes, &stats), delta::EncodeStatus::kOk);
  EXPECT_EQ(stats.copiedBytes + stats.extraBytes, pair.neu.size());

  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, delta_test::OldSizeOnly(pair.old));
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_TRUE(decoded.made == pair.neu);
  EXPECT_EQ(decoded.newBytesWritten, pair.neu.size());
  EXPECT_FALSE(decoded.oldReadOutside);

  if (GetParam().maxShare > 0) {
    const double allowed = GetParam().maxShare * static_cast<double>(pair.neu.size()) + delta::kHeaderBytes +
                           64.0 * static_cast<double>(stats.blocks);
    EXPECT_LE(static_cast<double>(deltaBytes.size()), allowed) << "delta of " << deltaBytes.size() << " bytes";
  }
}

const RoundTripCase kRoundTripCases[] = {
    {"BothEmpty", [] { return Pair{}; }, 0},
    {"EmptyOld", [] { return Pair{{}, delta_test::TextBytes(5000, 1)}; }, 0},
    {"EmptyNew", [] { return Pair{delta_test::TextBytes(5000, 2), {}}; }, 0},
    {"OneByteEach", [] { return Pair{{0x5C}, {0x5D}}; }, 0},
    {"Identical", [] { Bytes b = delta_test::RandomBytes(300000, 3); return Pair{b, b}; }, 0.001},
    {"SmallEdits", [] { return WithEdits(delta_test::TextBytes(200000, 4), 20, 5); }, 0.01},
    {"Insertions", [] { return Inserted(delta_test::RandomBytes(100000, 6), 40000, 3000); }, 0.04},
    {"InsertionAtTheStart", [] { return Inserted(delta_test::TextBytes(50000, 7), 0, 100); }, 0.01},
    {"Deletions", [] { return Deleted(delta_test::RandomBytes(100000, 8), 30000, 20000); }, 0.01},
    {"DeletionOfTheEnd", [] { return Deleted(delta_test::TextBytes(80000, 9), 60000, 20000); }, 0.01},
    {"RandomAgainstRandom",
     [] { return Pair{delta_test::RandomBytes(50000, 10), delta_test::RandomBytes(60000, 11)}; }, 0},
    {"ZerosOfAnotherLength", [] { return Pair{Bytes(70000, 0), Bytes(90000, 0)}; }, 0.01},
    {"BackslashHeavyWithEdits", [] { return WithEdits(BackslashHeavy(120000), 30, 12); }, 0.01},
    {"CodeWithShiftedCalls",
     [] {
       return Pair{delta_test::CodeWithCalls(200000, 13), delta_test::CodeWithCallsShifted(200000, 13, 100000, 37)};
     },
     0.10},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeltaRoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(DeltaRoundTripBlocks, DifferencesEverywhereFillSeveralBlocksAndRebuildTheFile) {
  Pair pair{delta_test::RandomBytes(6 << 20, 14), {}};
  pair.neu = pair.old;
  for (std::size_t i = 0; i < pair.neu.size(); i += 16) pair.neu[i] = static_cast<std::uint8_t>(pair.neu[i] + 3);
  Bytes deltaBytes;
  delta::EncodeStats stats;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes, &stats), delta::EncodeStatus::kOk);
  EXPECT_GE(stats.blocks, 2u);
  // Each changed byte costs its span of three bytes and two counts before
  // the archive's compression; compressed, the regular runs nearly vanish.
  EXPECT_LT(deltaBytes.size(), pair.neu.size() / 3);
  EXPECT_LT(Lh7Size(deltaBytes), pair.neu.size() / 64);
  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, delta_test::OldSizeOnly(pair.old));
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_TRUE(decoded.made == pair.neu);
}

TEST(DeltaRoundTripBlocks, ALongLiteralRunIsCutIntoBlocksAndRebuildsTheFile) {
  const Pair pair{delta_test::TextBytes(1000, 17), delta_test::RandomBytes(2500000, 18)};
  Bytes deltaBytes;
  delta::EncodeStats stats;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes, &stats), delta::EncodeStatus::kOk);
  EXPECT_GE(stats.blocks, 3u);
  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, delta_test::OldSizeOnly(pair.old));
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_TRUE(decoded.made == pair.neu);
}

TEST(DeltaStreaming, TinyReadsAndTheSmallestScratchRebuildTheSameFile) {
  const Pair pair = WithEdits(delta_test::CodeWithCalls(1500000, 21), 50, 22);
  Bytes deltaBytes;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes), delta::EncodeStatus::kOk);
  delta_test::DecodeRun run;
  run.deltaReadLimit = 7;  // reads of 1, 2, ... 7 bytes in turn
  run.varyDeltaReads = true;
  run.scratchBytes = delta::kDecoderMinScratchBytes;  // one byte each for old, new and delta reads
  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, delta_test::OldSizeOnly(pair.old), run);
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_TRUE(decoded.made == pair.neu);
  EXPECT_FALSE(decoded.oldReadOutside);
}

TEST(DeltaStreaming, ReadsOfTheOldFileAreFewWhenTheCopiesRunForward) {
  const Pair pair = WithEdits(delta_test::RandomBytes(1 << 20, 23), 10, 24);
  Bytes deltaBytes;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes), delta::EncodeStatus::kOk);
  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, delta_test::OldSizeOnly(pair.old));
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk);
  // 1 MiB through buffers of 64 KiB: one read a buffer, not one a copy.
  EXPECT_LE(decoded.oldReads, 20u);
}

TEST(DeltaDecoder, TheCallersSizesAndDigestsWhenTheyMatchTheHeader) {
  const Pair pair = WithEdits(delta_test::TextBytes(40000, 25), 5, 26);
  Bytes deltaBytes;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes), delta::EncodeStatus::kOk);
  const Sha256Digest oldDigest = Sha256Of(pair.old.data(), pair.old.size());
  const Sha256Digest newDigest = Sha256Of(pair.neu.data(), pair.neu.size());
  delta::DecodeExpectations expect = delta_test::OldSizeOnly(pair.old);
  expect.oldSha256 = &oldDigest;
  expect.checkNewSize = true;
  expect.newSize = pair.neu.size();
  expect.newSha256 = &newDigest;
  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, expect);
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk);
  EXPECT_TRUE(decoded.made == pair.neu);
}

TEST(DeltaEncoder, AnOldFileOver512MiBGetsNoDelta) {
  EXPECT_TRUE(delta::DeltaAllowedForOldSize(delta::kMaxOldBytes));
  EXPECT_FALSE(delta::DeltaAllowedForOldSize(delta::kMaxOldBytes + 1));
  // A span that claims the size; the encoder refuses before it reads a byte.
  const std::uint8_t byte = 0;
  Bytes deltaBytes{1, 2, 3};
  EXPECT_EQ(delta::EncodeDelta(Span<const std::uint8_t>(&byte, delta::kMaxOldBytes + 1), Span<const std::uint8_t>(&byte, 1),
                               deltaBytes),
            delta::EncodeStatus::kOldTooLarge);
  EXPECT_TRUE(deltaBytes.empty());
}

TEST(DeltaEncoder, TheSameInputsGiveTheSameDelta) {
  const Pair pair = WithEdits(delta_test::CodeWithCalls(300000, 27), 40, 28);
  Bytes first;
  Bytes second;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, first), delta::EncodeStatus::kOk);
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, second), delta::EncodeStatus::kOk);
  EXPECT_TRUE(first == second);
}

// A table of 32-bit pointers between unchanged text, every pointer moved by
// the same amount, as where a section of the program moved.
Pair PointersMoved(std::int32_t by) {
  const Bytes text = delta_test::TextBytes(40000, 41);
  const Bytes noise = delta_test::RandomBytes(4 * 2048, 42);
  Pair pair{text, text};
  for (std::size_t i = 0; i < 2048; ++i) {
    const std::uint32_t pointer = 0x00401000u + (static_cast<std::uint32_t>(noise[4 * i]) | noise[4 * i + 1] << 8);
    const std::uint32_t moved = pointer + static_cast<std::uint32_t>(by);
    for (int b = 0; b < 4; ++b) {
      pair.old.push_back(static_cast<std::uint8_t>(pointer >> (8 * b)));
      pair.neu.push_back(static_cast<std::uint8_t>(moved >> (8 * b)));
    }
    pair.old.insert(pair.old.end(), {'t', 'a', 'g', static_cast<std::uint8_t>(noise[4 * i + 2])});
    pair.neu.insert(pair.neu.end(), {'t', 'a', 'g', static_cast<std::uint8_t>(noise[4 * i + 2])});
  }
  pair.old.insert(pair.old.end(), text.begin(), text.end());
  pair.neu.insert(pair.neu.end(), text.begin(), text.end());
  return pair;
}

std::uint64_t VarintAt(const Bytes& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = bytes.at(at++);
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
}

// Every span of the delta's diff streams that holds bytes, in order.
std::vector<Bytes> SpansOf(const Bytes& deltaBytes) {
  std::vector<Bytes> spans;
  std::size_t at = delta::kHeaderBytes;
  while (at < deltaBytes.size()) {
    delta::BlockHeader block;
    delta::ReadBlockHeader(deltaBytes.data() + at, block);
    std::size_t diff = at + delta::kBlockHeaderBytes + block.controlBytes;
    const std::size_t diffEnd = diff + block.diffBytes;
    at = diffEnd + block.extraBytes;
    if (block.diffBytes == 0) continue;
    const std::uint64_t zeroBytes = VarintAt(deltaBytes, diff);
    const std::uint64_t sizeBytes = VarintAt(deltaBytes, diff);
    std::size_t sizeAt = diff + zeroBytes;
    const std::size_t sizeEnd = sizeAt + sizeBytes;
    std::size_t spanAt = sizeEnd;
    while (sizeAt < sizeEnd) {
      const std::uint64_t size = VarintAt(deltaBytes, sizeAt);
      if (size == 0) continue;  // the zeros that end the stream
      spans.emplace_back(deltaBytes.begin() + static_cast<std::ptrdiff_t>(spanAt),
                         deltaBytes.begin() + static_cast<std::ptrdiff_t>(spanAt + size));
      spanAt += size;
    }
    EXPECT_EQ(spanAt, diffEnd);
  }
  return spans;
}

struct MovedCase {
  const char* name;
  std::int32_t by;
  Bytes span;  // the one span every moved pointer gives
};

class DeltaPointersMoved : public ::testing::TestWithParam<MovedCase> {};

// The first pointer into each range of old values gives the span; the
// others, predicted from it, give zeros.
TEST_P(DeltaPointersMoved, GiveTheSameSpanWhateverTheCarriesThenZerosWhereItIsPredicted) {
  const Pair pair = PointersMoved(GetParam().by);
  Bytes deltaBytes;
  ASSERT_EQ(delta::EncodeDelta(pair.old, pair.neu, deltaBytes), delta::EncodeStatus::kOk);
  const delta_test::Decoded decoded = delta_test::Decode(pair.old, deltaBytes, delta_test::OldSizeOnly(pair.old));
  ASSERT_EQ(decoded.status, delta::DecodeStatus::kOk);
  EXPECT_TRUE(decoded.made == pair.neu);
  const std::vector<Bytes> spans = SpansOf(deltaBytes);
  ASSERT_EQ(spans.size(), 2048u);
  const Bytes zeros(GetParam().span.size(), 0);
  std::size_t given = 0;
  for (const Bytes& span : spans) {
    ASSERT_TRUE(span == GetParam().span || span == zeros);
    if (span == GetParam().span) ++given;
  }
  // The pointers lie in 0x401000..0x410FFF: five ranges of 2^14 values.
  EXPECT_GE(given, 1u);
  EXPECT_LE(given, 5u);
}

const MovedCase kMovedCases[] = {
    {"ForwardBy0x30", 0x30, {0x30, 0x00, 0x00}},
    {"BackBy0x30", -0x30, {0xD0, 0xFF, 0xFF}},
    {"ForwardBy0x1230", 0x1230, {0x30, 0x12, 0x00}},
    {"ForwardBy0x200", 0x200, {0x02, 0x00, 0x00}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeltaPointersMoved, ::testing::ValuesIn(kMovedCases),
                         [](const ::testing::TestParamInfo<MovedCase>& info) { return std::string(info.param.name); });

}  // namespace
