// The lh5 and lh7 encoder: what it writes decodes to its input through our decoder,
// whatever the data and however it is fed; its codes stay complete and within
// 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <queue>

#include "archiver/lzh/crc16.h"
#include "archiver/lzh/decoder.h"
#include "archiver/lzh/huffman_code.h"
#include "archiver/lzh/lh5_encoder.h"
#include "archiver/lzh/lh5_match_finder.h"
#include "lh5_test_inputs.h"
#include "lzh_test_support.h"

using lzh_test::Bytes;

namespace {

Bytes Encode(const Bytes& data, std::size_t piece, lzh::LzhMethod method = lzh::LzhMethod::kLh5) {
  lzh::MemorySink sink;
  lzh::Lh5Encoder encoder(sink, method);
  for (std::size_t at = 0; at < data.size(); at += piece) {
    EXPECT_TRUE(encoder.Write(data.data() + at, std::min(piece, data.size() - at)));
  }
  EXPECT_TRUE(encoder.Finish());
  EXPECT_EQ(encoder.PackedSize(), sink.bytes.size());
  return sink.bytes;
}

Bytes Encode(const Bytes& data, lzh::LzhMethod method = lzh::LzhMethod::kLh5) {
  return Encode(data, data.size() + 1, method);
}

Bytes EncodeOnThreads(const Bytes& data, unsigned threads, lzh::LzhMethod method = lzh::LzhMethod::kLh5) {
  lzh::MemorySink sink;
  lzh::Lh5Encoder encoder(sink, method, threads);
  EXPECT_TRUE(encoder.Write(data.data(), data.size()));
  EXPECT_TRUE(encoder.Finish());
  return sink.bytes;
}

const char* NameOf(lzh::LzhMethod method) { return method == lzh::LzhMethod::kLh7 ? "-lh7-" : "-lh5-"; }

lzh::DecodeStatus Decode(const Bytes& packed, const Bytes& original, Bytes& decoded,
                         lzh::LzhMethod method = lzh::LzhMethod::kLh5) {
  lzh::MemorySource in(packed);
  lzh::MemorySink out;
  const lzh::DecodeStatus status =
      lzh::DecodeEntryData(NameOf(method), in, packed.size(), original.size(),
                           lzh::UpdateCrc16(0, original.data(), original.size()), out);
  decoded = out.bytes;
  return status;
}

constexpr lzh::LzhMethod kBothMethods[] = {lzh::LzhMethod::kLh5, lzh::LzhMethod::kLh7};

// The large input of mixed content among the encoder's inputs (over 300,000
// bytes), for the tests that feed one input in several ways.
const lzh_test::EncoderInput* LargeMixedInput() {
  const auto& inputs = lzh_test::EncoderInputs();
  const auto mixed = std::find_if(inputs.begin(), inputs.end(),
                                  [](const lzh_test::EncoderInput& i) { return i.data.size() > 300000; });
  return mixed == inputs.end() ? nullptr : &*mixed;
}

}  // namespace

TEST(Lh5Encoder, EveryInputDecodesToItselfAndShrinksAsExpected) {
  for (const lzh::LzhMethod method : kBothMethods) {
    SCOPED_TRACE(NameOf(method));
    for (const auto& input : lzh_test::EncoderInputs()) {
      SCOPED_TRACE(input.name);
      const Bytes packed = Encode(input.data, method);
      Bytes decoded;
      ASSERT_EQ(Decode(packed, input.data, decoded, method), lzh::DecodeStatus::kOk);
      EXPECT_TRUE(decoded == input.data);
      if (input.maxRatio > 0) {
        EXPECT_LE(static_cast<double>(packed.size()), input.maxRatio * static_cast<double>(input.data.size()))
            << packed.size() << " of " << input.data.size();
      }
    }
  }
}

// lh7's window reaches what lh5's cannot: a block of random bytes repeated
// 30,000 bytes later costs lh7 almost nothing the second time. Up to 8 KiB,
// where both windows see everything, lh7 spends at most a byte more (its
// position table's count is one bit wider).
TEST(Lh5Encoder, Lh7ReachesFurtherBackAndCostsNoMoreWithinEightKilobytes) {
  Bytes repeated = lzh_test::RandomBytes(30000, 11);
  repeated.insert(repeated.end(), repeated.begin(), repeated.end());
  const std::size_t lh5 = Encode(repeated).size();
  const std::size_t lh7 = Encode(repeated, lzh::LzhMethod::kLh7).size();
  EXPECT_GT(lh5, 59000u);
  EXPECT_LT(lh7, 31000u);
  for (const auto& input : lzh_test::EncoderInputs()) {
    if (input.data.size() > 8192) continue;
    SCOPED_TRACE(input.name);
    EXPECT_LE(Encode(input.data).size(), Encode(input.data, lzh::LzhMethod::kLh7).size());
    EXPECT_LE(Encode(input.data, lzh::LzhMethod::kLh7).size(), Encode(input.data).size() + 1);
  }
}

TEST(Lh5Encoder, NothingInGivesNoBlockAtAll) {
  // With no data the helper goes straight to Finish, which must succeed and write nothing.
  EXPECT_TRUE(Encode({}).empty());
}

TEST(Lh5Encoder, TheOutputDoesNotDependOnHowTheInputIsFed) {
  const lzh_test::EncoderInput* const mixed = LargeMixedInput();
  ASSERT_NE(mixed, nullptr);
  for (const lzh::LzhMethod method : kBothMethods) {
    SCOPED_TRACE(NameOf(method));
    const Bytes whole = Encode(mixed->data, method);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{65536 + 3}}) {
      SCOPED_TRACE(piece);
      EXPECT_TRUE(Encode(mixed->data, piece, method) == whole);
    }
  }
}

// Segments are coded on several threads at once; how many must not show.
TEST(Lh5Encoder, TheOutputDoesNotDependOnTheNumberOfThreads) {
  const lzh_test::EncoderInput* const mixed = LargeMixedInput();
  ASSERT_NE(mixed, nullptr);
  for (const lzh::LzhMethod method : kBothMethods) {
    SCOPED_TRACE(NameOf(method));
    const Bytes one = EncodeOnThreads(mixed->data, 1, method);
    Bytes decoded;
    ASSERT_EQ(Decode(one, mixed->data, decoded, method), lzh::DecodeStatus::kOk);
    for (unsigned threads : {0u, 2u, 3u, 4u, 64u}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(EncodeOnThreads(mixed->data, threads, method) == one);
    }
    EXPECT_TRUE(Encode(mixed->data, method) == one);
  }
}

// The finder reaches back as far as its window less one byte, and no
// further: for lh5 8,191 bytes, for lh7 65,535 (the largest distance every
// reader's ring buffer of the window's size takes).
TEST(Lh5MatchFinder, ReachesBackTheWindowLessOneAndNoFurther) {
  struct Case {
    int windowBits;
    std::size_t gap;  // distance of the repeat
    bool found;
  };
  const Case cases[] = {{13, 8191, true}, {13, 8192, false}, {16, 8192, true},
                        {16, 65535, true}, {16, 65536, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowBits << " bits, " << c.gap << " back");
    // Random bytes, the first 64 repeated `gap` bytes later: one match only.
    Bytes data = lzh_test::RandomBytes(c.gap + 64, 7);
    std::copy(data.begin(), data.begin() + 64, data.begin() + static_cast<std::ptrdiff_t>(c.gap));
    lzh::Lh5MatchFinder finder(16, c.windowBits);
    lzh::Lh5Match found[256];
    const std::uint32_t origin = 1;
    for (std::size_t i = 0; i < c.gap; ++i) finder.Skip(data.data() + i, origin + static_cast<std::uint32_t>(i), data.size() - i);
    const std::size_t count =
        finder.Find(data.data() + c.gap, origin + static_cast<std::uint32_t>(c.gap), data.size() - c.gap, found);
    if (!c.found) {
      for (std::size_t k = 0; k < count; ++k) EXPECT_LT(found[k].length, 64);  // a chance match, not the repeat
      continue;
    }
    ASSERT_GE(count, 1u);
    EXPECT_EQ(found[count - 1].length, 64);
    EXPECT_EQ(found[count - 1].distanceLess1, c.gap - 1);
  }
}

namespace {

// Accepts the first `room` bytes, then refuses.
class FailingSink : public lzh::ByteSink {
 public:
  explicit FailingSink(std::size_t room) : room_(room) {}
  // A write that doesn't fit is refused whole and leaves the room unchanged, so a smaller one may
  // still succeed afterwards.
  bool Write(const std::uint8_t*, std::size_t size) override {
    if (size > room_) return false;
    room_ -= size;
    return true;
  }

 private:
  std::size_t room_;
};

}  // namespace

TEST(Lh5Encoder, AFailingSinkIsReported) {
  const Bytes data = lzh_test::RandomBytes(300000, 5);
  // The failure comes at the first byte, early on, or close to the end of the output.
  for (std::size_t room : {std::size_t{0}, std::size_t{20000}, std::size_t{299000}}) {
    SCOPED_TRACE(room);
    FailingSink sink(room);
    lzh::Lh5Encoder encoder(sink);
    const bool wrote = encoder.Write(data.data(), data.size());
    const bool finished = encoder.Finish();
    EXPECT_FALSE(wrote && finished);
    // Write may return either value, but Finish must return false even when the refusal happened
    // during an earlier Write.
    EXPECT_FALSE(finished);
  }
}

namespace {

// Plain Huffman cost by a priority queue: the oracle for unlimited cases.
std::uint64_t HuffmanCost(const std::vector<std::uint32_t>& freq) {
  std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> queue;
  for (std::uint32_t f : freq) {
    if (f) queue.push(f);
  }
  std::uint64_t cost = 0;
  // Each merge adds its sum to the cost, which counts a weight once per level it sinks. Weights 1,
  // 1, 2 merge to 2 and then 4, a cost of 6: two symbols of 2 bits and one of 1 bit. With fewer
  // than two nonzero weights the cost is 0.
  while (queue.size() > 1) {
    const std::uint64_t a = queue.top();
    queue.pop();
    const std::uint64_t b = queue.top();
    queue.pop();
    cost += a + b;
    queue.push(a + b);
  }
  return cost;
}

}  // namespace

TEST(HuffmanCode, LengthsAreCompleteWithinTheLimitAndOptimalWhenItDoesNotBind) {
  std::vector<std::uint32_t> fibonacci = {1, 1};
  while (fibonacci.size() < 30) fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
  std::vector<std::uint32_t> sparse(510, 0);
  for (std::size_t i = 0; i < sparse.size(); i += 3) sparse[i] = static_cast<std::uint32_t>(1 + (i * 7919) % 1000);
  // Weights of three bytes, many of them tied, over most of the alphabet:
  // the large alphabets are sorted by their weights' bytes.
  std::vector<std::uint32_t> wide(510, 0);
  // This gives at most 15 distinct weights for 400 symbols, the largest 332146; the last 110
  // symbols stay unused.
  for (std::size_t i = 0; i < 400; ++i) wide[i] = 70000 + static_cast<std::uint32_t>((i * 7) % 5) * 65536 + (i % 3);
  struct Case {
    const char* name;
    std::vector<std::uint32_t> freq;
    bool limitBinds;
  };
  const Case cases[] = {
      {"two symbols", {0, 5, 0, 9}, false},
      {"uniform 510", std::vector<std::uint32_t>(510, 4), false},
      {"sparse", sparse, false},
      {"wide and tied", wide, false},
      {"fibonacci", fibonacci, true},  // plain Huffman would go 29 deep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> lengths(c.freq.size());
    lzh::BuildCodeLengths(c.freq.data(), c.freq.size(), 16, lengths.data());
    std::uint64_t kraft = 0;  // in units of 2^-16
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < c.freq.size(); ++i) {
      EXPECT_EQ(lengths[i] == 0, c.freq[i] == 0) << i;
      EXPECT_LE(lengths[i], 16) << i;
      // A code of length n fills 2^(16-n) units, and a complete code fills exactly 65536. For the
      // uniform case, 2 symbols of 8 bits and 508 of 9 give 512 + 65024 = 65536. The sum needs at
      // least two used symbols, because a lone one gets length 0.
      if (lengths[i]) kraft += std::uint64_t{1} << (16 - lengths[i]);
      cost += std::uint64_t{c.freq[i]} * lengths[i];
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << 16);
    if (c.limitBinds) {
      // The unlimited cost is only a lower bound here: shortening the deepest codes to 16 bits has
      // to lengthen others.
      EXPECT_GT(cost, HuffmanCost(c.freq));
    } else {
      EXPECT_EQ(cost, HuffmanCost(c.freq));
    }
  }
}

TEST(HuffmanCode, ASingleSymbolGetsNoBits) {
  const std::uint32_t freq[5] = {0, 0, 42, 0, 0};
  // The nonzero filling shows that the zeros are really written, for the unused symbols too.
  std::uint8_t lengths[5] = {9, 9, 9, 9, 9};
  lzh::BuildCodeLengths(freq, 5, 16, lengths);
  for (std::uint8_t length : lengths) EXPECT_EQ(length, 0);
}

TEST(HuffmanCode, CanonicalCodesGoShortFirstThenBySymbol) {
  // Lengths 3,3,3,3,3,2,4,4 give 010 011 100 101 110 00 1110 1111.
  const std::uint8_t lengths[8] = {3, 3, 3, 3, 3, 2, 4, 4};
  std::uint16_t codes[8];
  lzh::BuildCanonicalCodes(lengths, 8, codes);
  // Symbol 5, the only one of length 2, takes 00. Adding one and shifting left gives 010, from
  // which symbols 0 to 4 count up to 110; the same step then gives 1110 for symbol 6. Codes sit in
  // the low bits of their values.
  const std::uint16_t expected[8] = {0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[i], expected[i]) << i;
}
