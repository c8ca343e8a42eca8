// Every lie of a delta ends the decoding with the status that names it:
// sizes, offsets past the old file, streams cut short, control values that
// overflow. Nothing is read outside the old file, and nothing is written
// past the new file's size (nothing at all where the lie is seen before the
// first byte is made).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "delta/core/delta_encoder.h"
#include "tests/delta/delta_test_support.h"

namespace {

using delta::DecodeStatus;
using delta_test::Bytes;
using delta_test::HandBlock;
using delta_test::HandDelta;
using delta_test::Varint;

// Field offsets of the header and of the first block's header.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kFlagsAt = 10;
constexpr std::size_t kOldSizeAt = 12;
constexpr std::size_t kNewSizeAt = 52;
constexpr std::size_t kControlSumAt = 92;
constexpr std::size_t kExtraSumAt = 108;
constexpr std::size_t kBlockAt = delta::kHeaderBytes;
constexpr std::size_t kBlockControlAt = kBlockAt;
constexpr std::size_t kBlockDiffAt = kBlockAt + 4;
constexpr std::size_t kBlockExtraAt = kBlockAt + 8;
constexpr std::size_t kBlockNewAt = kBlockAt + 12;

void Put64(Bytes& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint64_t Get64(const Bytes& bytes, std::size_t at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes[at + static_cast<std::size_t>(i)]} << (8 * i);
  return value;
}
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t Get32(const Bytes& bytes, std::size_t at) { return static_cast<std::uint32_t>(Get64(bytes, at)); }

// A delta of one block with copies, differences and literal bytes.
struct Base {
  Bytes old;
  Bytes neu;
  Bytes delta;
};

const Base& TheBase() {
  static const Base base = [] {
    Base b;
    b.old = delta_test::TextBytes(3000, 1);
    b.neu = b.old;
    b.neu[100] ^= 1;
    b.neu[1800] ^= 2;
    const Bytes added = delta_test::RandomBytes(500, 2);
    b.neu.insert(b.neu.end(), added.begin(), added.end());
    delta::EncodeDelta(b.old, b.neu, b.delta);
    return b;
  }();
  return base;
}

const Sha256Digest kOtherDigest = Sha256Of("other", 5);

struct Corruption {
  const char* name;
  std::function<void(Bytes& delta, delta::DecodeExpectations& expect, delta_test::DecodeRun& run)> apply;
  DecodeStatus expected;
  bool nothingWritten;
};

class DeltaCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(DeltaCorruption, FailsWithItsReasonAndStaysInBounds) {
  const Base& base = TheBase();
  ASSERT_FALSE(base.delta.empty());
  Bytes deltaBytes = base.delta;
  delta::DecodeExpectations expect = delta_test::OldSizeOnly(base.old);
  delta_test::DecodeRun run;
  GetParam().apply(deltaBytes, expect, run);
  const delta_test::Decoded decoded = delta_test::Decode(base.old, deltaBytes, expect, run);
  EXPECT_EQ(decoded.status, GetParam().expected) << delta::DecodeStatusText(decoded.status);
  EXPECT_FALSE(decoded.oldReadOutside);
  EXPECT_LE(decoded.made.size(), base.neu.size());
  if (GetParam().nothingWritten) {
    EXPECT_TRUE(decoded.made.empty());
  }
}

const Corruption kCorruptions[] = {
    {"CutInsideTheHeader", [](Bytes& d, auto&, auto&) { d.resize(60); }, DecodeStatus::kHeaderCutShort, true},
    {"NothingAtAll", [](Bytes& d, auto&, auto&) { d.clear(); }, DecodeStatus::kHeaderCutShort, true},
    {"NotOurMagic", [](Bytes& d, auto&, auto&) { d[0] = 'X'; }, DecodeStatus::kNotADelta, true},
    {"AnEarlierVersion", [](Bytes& d, auto&, auto&) { d[kVersionAt] = delta::kVersion - 1; },
     DecodeStatus::kUnsupportedVersion, true},
    {"ALaterVersion", [](Bytes& d, auto&, auto&) { d[kVersionAt] = delta::kVersion + 1; },
     DecodeStatus::kUnsupportedVersion, true},
    {"AnUnknownFlag", [](Bytes& d, auto&, auto&) { d[kFlagsAt] = 1; }, DecodeStatus::kUnsupportedVersion, true},
    {"OldSizeOver512MiB", [](Bytes& d, auto&, auto&) { Put64(d, kOldSizeAt, delta::kMaxOldBytes + 1); },
     DecodeStatus::kOldTooLarge, true},
    {"NewSizeOver4GiB", [](Bytes& d, auto&, auto&) { Put64(d, kNewSizeAt, std::uint64_t{1} << 32); },
     DecodeStatus::kNewTooLarge, true},
    {"OldFileOfAnotherSize", [](Bytes&, auto& e, auto&) { e.oldSize += 1; }, DecodeStatus::kOldSizeMismatch, true},
    {"OldDigestNotTheCallers", [](Bytes&, auto& e, auto&) { e.oldSha256 = &kOtherDigest; },
     DecodeStatus::kOldHashMismatch, true},
    {"NewSizeNotTheCallers",
     [](Bytes& d, auto& e, auto&) {
       e.checkNewSize = true;
       e.newSize = Get64(d, kNewSizeAt) + 1;
     },
     DecodeStatus::kNewSizeMismatch, true},
    {"NewDigestNotTheCallers", [](Bytes&, auto& e, auto&) { e.newSha256 = &kOtherDigest; },
     DecodeStatus::kNewHashMismatch, true},
    {"CutInsideABlockHeader", [](Bytes& d, auto&, auto&) { d.resize(kBlockAt + 7); }, DecodeStatus::kDeltaCutShort,
     true},
    {"CutInsideTheLiteralBytes", [](Bytes& d, auto&, auto&) { d.resize(d.size() - 5); },
     DecodeStatus::kDeltaCutShort, false},
    {"EndsBeforeTheNewSize", [](Bytes& d, auto&, auto&) { Put64(d, kNewSizeAt, Get64(d, kNewSizeAt) + 10); },
     DecodeStatus::kResultSizeMismatch, false},
    {"NewSizeBelowTheBlocksBytes",
     [](Bytes& d, auto&, auto&) { Put64(d, kNewSizeAt, Get32(d, kBlockNewAt) - 1); },
     DecodeStatus::kBlockPastNewSize, true},
    {"DiffStreamOverTheLimit", [](Bytes& d, auto&, auto&) { Put32(d, kBlockDiffAt, delta::kMaxDiffStreamBytes + 1); },
     DecodeStatus::kBlockTooLarge, true},
    {"ControlOverTheLimit", [](Bytes& d, auto&, auto&) { Put32(d, kBlockControlAt, delta::kMaxControlBytes + 1); },
     DecodeStatus::kBlockTooLarge, true},
    {"ExtraLargerThanTheBlock",
     [](Bytes& d, auto&, auto&) { Put32(d, kBlockExtraAt, Get32(d, kBlockNewAt) + 1); },
     DecodeStatus::kBlockInconsistent, true},
    {"ControlValuesOverflowing",
     [](Bytes& d, auto&, auto&) {
       const std::uint32_t control = Get32(d, kBlockControlAt);
       for (std::uint32_t i = 0; i < control; ++i) d[kBlockAt + delta::kBlockHeaderBytes + i] = 0xFF;
     },
     DecodeStatus::kControlMalformed, true},
    {"HeaderControlSumTooSmall", [](Bytes& d, auto&, auto&) { Put64(d, kControlSumAt, Get64(d, kControlSumAt) - 1); },
     DecodeStatus::kStreamSizesMismatch, true},
    {"HeaderExtraSumTooLarge", [](Bytes& d, auto&, auto&) { Put64(d, kExtraSumAt, Get64(d, kExtraSumAt) + 1); },
     DecodeStatus::kStreamSizesMismatch, false},
    {"AByteAfterTheLastBlock", [](Bytes& d, auto&, auto&) { d.push_back(0); }, DecodeStatus::kTrailingBytes, false},
    {"AChangedLiteralByte", [](Bytes& d, auto&, auto&) { d.back() ^= 1; }, DecodeStatus::kResultHashMismatch, false},
    {"TheDeltaCannotBeRead", [](Bytes&, auto&, auto& r) { r.failDeltaReads = true; }, DecodeStatus::kDeltaReadFailed,
     true},
    {"TheOldFileCannotBeRead", [](Bytes&, auto&, auto& r) { r.failOldReads = true; }, DecodeStatus::kOldReadFailed,
     true},
    {"TheNewFileCannotBeWritten", [](Bytes&, auto&, auto& r) { r.failWrites = true; }, DecodeStatus::kWriteFailed,
     true},
    {"ScratchBelowTheMinimum", [](Bytes&, auto&, auto& r) { r.scratchBytes = delta::kDecoderMinScratchBytes - 1; },
     DecodeStatus::kScratchTooSmall, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeltaCorruption, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

// Deltas written by hand against an old file of ten bytes: control and diff
// streams that no encoder writes.
const Bytes kOld = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A diff stream in its stored form from its runs (a count of zeros, then a
// span of bytes added with a carry).
struct Run {
  std::uint64_t zeros;
  Bytes span;
};
Bytes Diff(std::initializer_list<Run> runs) {
  Bytes zeros;
  Bytes sizes;
  Bytes spans;
  for (const Run& run : runs) {
    const Bytes z = Varint(run.zeros);
    const Bytes n = Varint(run.span.size());
    zeros.insert(zeros.end(), z.begin(), z.end());
    sizes.insert(sizes.end(), n.begin(), n.end());
    spans.insert(spans.end(), run.span.begin(), run.span.end());
  }
  return Concat({Varint(zeros.size()), Varint(sizes.size()), zeros, sizes, spans});
}

struct HandCase {
  const char* name;
  HandBlock block;
  DecodeStatus expected;
};

class DeltaHandWritten : public ::testing::TestWithParam<HandCase> {};

TEST_P(DeltaHandWritten, FailsWithItsReasonBeforeWritingAnything) {
  const HandBlock& block = GetParam().block;
  const std::uint64_t newSize = block.newBytes == 0 ? 1 : block.newBytes;
  const Bytes deltaBytes = HandDelta(kOld.size(), newSize, kOtherDigest, {block});
  const delta_test::Decoded decoded = delta_test::Decode(kOld, deltaBytes, delta_test::OldSizeOnly(kOld));
  EXPECT_EQ(decoded.status, GetParam().expected) << delta::DecodeStatusText(decoded.status);
  EXPECT_FALSE(decoded.oldReadOutside);
  EXPECT_TRUE(decoded.made.empty());
}

constexpr std::int64_t kMaxSeek = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinSeek = std::numeric_limits<std::int64_t>::min();

const HandCase kHandCases[] = {
    {"CopyPastTheOldFile", {{{11, 0, 0}}, Diff({{11, {}}}), {}, 11}, DecodeStatus::kOldRangeOutside},
    {"CopyPastTheOldFileAfterASeek",
     {{{0, 1, 8}, {3, 0, 0}}, Diff({{3, {}}}), {'x'}, 4},
     DecodeStatus::kOldRangeOutside},
    {"SeekBeforeTheStart", {{{0, 1, -1}}, {}, {'x'}, 1}, DecodeStatus::kOldRangeOutside},
    {"SeekPastTheEnd", {{{0, 1, 11}}, {}, {'x'}, 1}, DecodeStatus::kOldRangeOutside},
    {"SeekOfTheLargestValue", {{{0, 1, kMaxSeek}}, {}, {'x'}, 1}, DecodeStatus::kOldRangeOutside},
    {"SeekOfTheSmallestValue", {{{0, 1, kMinSeek}}, {}, {'x'}, 1}, DecodeStatus::kOldRangeOutside},
    {"CopyOfTheLargestValue",
     {{{std::numeric_limits<std::uint64_t>::max(), 0, 0}}, Diff({{5, {}}}), {}, 5},
     DecodeStatus::kControlMismatch},
    {"ControlShortOfTheBlock", {{{2, 0, 0}}, Diff({{5, {}}}), {}, 5}, DecodeStatus::kControlMismatch},
    {"LiteralsBeyondTheBlocksExtra", {{{0, 2, 0}}, {}, {'x'}, 1}, DecodeStatus::kControlMismatch},
    {"DiffRunsOverfilling", {{{5, 0, 0}}, Diff({{6, {}}}), {}, 5}, DecodeStatus::kDiffMalformed},
    {"DiffRunsShort", {{{5, 0, 0}}, Diff({{2, {}}}), {}, 5}, DecodeStatus::kDiffMalformed},
    {"DiffSpanOverfilling", {{{5, 0, 0}}, Diff({{3, {1, 1, 1}}}), {}, 5}, DecodeStatus::kDiffMalformed},
    {"DiffSpanPastItsBytes", {{{5, 0, 0}}, Concat({Varint(1), Varint(1), Varint(0), Varint(5), {1}}), {}, 5},
     DecodeStatus::kDiffMalformed},
    {"DiffSpanBytesLeftOver", {{{5, 0, 0}}, Concat({Diff({{4, {1}}}), {2}}), {}, 5}, DecodeStatus::kDiffMalformed},
    {"DiffZeroCountsPastTheStream", {{{5, 0, 0}}, Concat({Varint(9), Varint(1), Varint(5), Varint(0)}), {}, 5},
     DecodeStatus::kDiffMalformed},
    {"DiffSpanSizesPastTheStream", {{{5, 0, 0}}, Concat({Varint(1), Varint(9), Varint(5), Varint(0)}), {}, 5},
     DecodeStatus::kDiffMalformed},
    {"DiffSpanSizesLeftOver", {{{5, 0, 0}}, Concat({Varint(1), Varint(2), Varint(5), Varint(0), Varint(0)}), {}, 5},
     DecodeStatus::kDiffMalformed},
    {"DiffSpanSizesShortOfTheZeroCounts", {{{5, 0, 0}}, Concat({Varint(2), Varint(1), Varint(2), Varint(3), Varint(0)}), {}, 5},
     DecodeStatus::kDiffMalformed},
    {"DiffZeroCountCutShort", {{{5, 0, 0}}, Concat({Varint(1), Varint(1), {0x85}, Varint(0)}), {}, 5},
     DecodeStatus::kDiffMalformed},
    {"DiffPartSizeCutShort", {{{5, 0, 0}}, {0x80}, {}, 5}, DecodeStatus::kDiffMalformed},
    {"DiffPartSizeOverflowing", {{{5, 0, 0}}, Bytes(12, 0xFF), {}, 5}, DecodeStatus::kDiffMalformed},
    {"DiffMissingWhereTheBlockCopies", {{{5, 0, 0}}, {}, {}, 5}, DecodeStatus::kDiffMalformed},
    {"AnEmptyBlock", {{}, {}, {}, 0}, DecodeStatus::kBlockInconsistent},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeltaHandWritten, ::testing::ValuesIn(kHandCases),
                         [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

TEST(DeltaHandWritten, AValidHandWrittenDeltaRebuildsItsFile) {
  // Copy "234" with +1 each ("345"), the literal "ab", back to 0, copy "01".
  const Bytes made = {'3', '4', '5', 'a', 'b', '0', '1'};
  HandBlock block{{{0, 0, 2}, {3, 2, -5}, {2, 0, 0}}, Diff({{0, {1, 1, 1}}, {2, {}}}), {'a', 'b'}, 7};
  const Bytes deltaBytes = HandDelta(kOld.size(), made.size(), Sha256Of(made.data(), made.size()), {block});
  const delta_test::Decoded decoded = delta_test::Decode(kOld, deltaBytes, delta_test::OldSizeOnly(kOld));
  ASSERT_EQ(decoded.status, DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_TRUE(decoded.made == made);
}

TEST(DeltaHandWritten, ASpanIsAddedAsOneNumberWithItsCarryAndTheCarryEndsWithIt) {
  // From "1234": 0x3231 + 0x00FF makes "03" (the carry reaches the '2');
  // '3' + 0xFF makes '2' and its carry is dropped, so the '4' after it, in
  // the next run, stays '4'.
  const Bytes made = {'0', '3', '2', '4'};
  HandBlock block{{{0, 0, 1}, {4, 0, 0}}, Diff({{0, {0xFF, 0x00}}, {0, {0xFF}}, {1, {}}}), {}, 4};
  const Bytes deltaBytes = HandDelta(kOld.size(), made.size(), Sha256Of(made.data(), made.size()), {block});
  const delta_test::Decoded decoded = delta_test::Decode(kOld, deltaBytes, delta_test::OldSizeOnly(kOld));
  ASSERT_EQ(decoded.status, DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_TRUE(decoded.made == made);
}

// A span of zeros stands for the last span made where the old word fell in
// the same range, if it is short enough.
struct PredictedCase {
  const char* name;
  std::string old;
  std::initializer_list<Run> runs;
  std::string made;
};

class DeltaPredictedSpan : public ::testing::TestWithParam<PredictedCase> {};

TEST_P(DeltaPredictedSpan, MakesTheBytesOfTheLastSpanOfTheSameOldWord) {
  const PredictedCase& c = GetParam();
  const Bytes old(c.old.begin(), c.old.end());
  const Bytes made(c.made.begin(), c.made.end());
  HandBlock block{{{old.size(), 0, 0}}, Diff(c.runs), {}, static_cast<std::uint32_t>(old.size())};
  const Bytes deltaBytes = HandDelta(old.size(), made.size(), Sha256Of(made.data(), made.size()), {block});
  const delta_test::Decoded decoded = delta_test::Decode(old, deltaBytes, delta_test::OldSizeOnly(old));
  ASSERT_EQ(decoded.status, DecodeStatus::kOk) << delta::DecodeStatusText(decoded.status);
  EXPECT_EQ(std::string(decoded.made.begin(), decoded.made.end()), c.made);
}

const PredictedCase kPredictedCases[] = {
    // "abcd" at 0 and at 6: the same old word, so the zero at 6 is the +1 made at 0.
    {"TheSameOldWord", "abcdXYabcdXY", {{0, {1}}, {5, {0}}, {5, {}}}, "bbcdXYbbcdXY"},
    // Only the low 14 bits differ ('a' and 'e' in the first byte): the same range.
    {"AWordInTheSameRange", "abcdXYebcdXY", {{0, {2, 0}}, {4, {0, 0}}, {4, {}}}, "cbcdXYgbcdXY"},
    // "bcdX" at 7 is another range: its zero adds nothing.
    {"AnotherRange", "abcdXYabcdXY", {{0, {1}}, {6, {0}}, {4, {}}}, "bbcdXYabcdXY"},
    // Five zeros are more than a prediction covers: they add nothing.
    {"ALongerSpanOfZeros", "abcdefabcdef", {{0, {1}}, {5, {0, 0, 0, 0, 0}}, {1, {}}}, "bbcdefabcdef"},
    // The last span of the range is the one kept: 2, not 1.
    {"TheLastSpanOfTheRange", "abcdXabcdXabcd", {{0, {1}}, {4, {2}}, {4, {0}}, {3, {}}}, "bbcdXcbcdXcbcd"},
    // A word cut by the old file's end counts its missing bytes as zeros:
    // the lone 01 at the end is in the range of the word 00000005 at 0.
    {"AWordAtTheOldFilesEnd", std::string("\x05\0\0\0zz\x01", 7), {{0, {3}}, {5, {0}}},
     std::string("\x08\0\0\0zz\x04", 7)},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeltaPredictedSpan, ::testing::ValuesIn(kPredictedCases),
                         [](const ::testing::TestParamInfo<PredictedCase>& info) { return std::string(info.param.name); });

}  // namespace
