// The lh5 encoder: what it writes decodes to its input through our decoder,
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

// Feeds the data in writes of `piece` bytes, the last one shorter when the size doesn't divide
// evenly, then finishes. `piece` must not be 0, or the loop would never advance. Empty data makes
// no Write call at all, only Finish. PackedSize is compared with the sink only after Finish, when
// the encoder has no more output to give.
Bytes Encode(const Bytes& data, std::size_t piece) {
  lzh::MemorySink sink;
  lzh::Lh5Encoder encoder(sink);
  for (std::size_t at = 0; at < data.size(); at += piece) {
    EXPECT_TRUE(encoder.Write(data.data() + at, std::min(piece, data.size() - at)));
  }
  EXPECT_TRUE(encoder.Finish());
  EXPECT_EQ(encoder.PackedSize(), sink.bytes.size());
  return sink.bytes;
}

// One more than the size keeps the piece nonzero for empty data and still hands everything over in
// a single Write.
Bytes Encode(const Bytes& data) { return Encode(data, data.size() + 1); }

Bytes EncodeOnThreads(const Bytes& data, unsigned threads) {
  lzh::MemorySink sink;
  lzh::Lh5Encoder encoder(sink, threads);
  EXPECT_TRUE(encoder.Write(data.data(), data.size()));
  EXPECT_TRUE(encoder.Finish());
  return sink.bytes;
}

// Gives the decoder the size and CRC of the original, so the status judges the packed data against
// what went in. `decoded` is filled on failure too; callers check the status first.
lzh::DecodeStatus Decode(const Bytes& packed, const Bytes& original, Bytes& decoded) {
  lzh::MemorySource in(packed);
  lzh::MemorySink out;
  const lzh::DecodeStatus status =
      lzh::DecodeEntryData("-lh5-", in, packed.size(), original.size(),
                           lzh::UpdateCrc16(0, original.data(), original.size()), out);
  decoded = out.bytes;
  return status;
}

}  // namespace

TEST(Lh5Encoder, EveryInputDecodesToItselfAndShrinksAsExpected) {
  for (const auto& input : lzh_test::EncoderInputs()) {
    SCOPED_TRACE(input.name);
    const Bytes packed = Encode(input.data);
    Bytes decoded;
    ASSERT_EQ(Decode(packed, input.data, decoded), lzh::DecodeStatus::kOk);
    EXPECT_TRUE(decoded == input.data);
    // A maxRatio of 0 sets no size bound: such an input only has to round-trip.
    if (input.maxRatio > 0) {
      EXPECT_LE(static_cast<double>(packed.size()), input.maxRatio * static_cast<double>(input.data.size()))
          << packed.size() << " of " << input.data.size();
    }
  }
}

TEST(Lh5Encoder, NothingInGivesNoBlockAtAll) {
  // With no data the helper goes straight to Finish, which must succeed and write nothing.
  EXPECT_TRUE(Encode({}).empty());
}

TEST(Lh5Encoder, TheOutputDoesNotDependOnHowTheInputIsFed) {
  const auto& inputs = lzh_test::EncoderInputs();
  // Takes the first input above 300000 bytes, so that even the largest piece below, 65539 bytes,
  // needs at least five writes. The assertion guards the dereference if no input is that large.
  const auto mixed = std::find_if(inputs.begin(), inputs.end(),
                                  [](const lzh_test::EncoderInput& i) { return i.data.size() > 300000; });
  ASSERT_NE(mixed, inputs.end());
  const Bytes whole = Encode(mixed->data);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{65536 + 3}}) {
    SCOPED_TRACE(piece);
    EXPECT_TRUE(Encode(mixed->data, piece) == whole);
  }
}

// Segments are coded on several threads at once; how many must not show.
TEST(Lh5Encoder, TheOutputDoesNotDependOnTheNumberOfThreads) {
  const auto& inputs = lzh_test::EncoderInputs();
  const auto mixed = std::find_if(inputs.begin(), inputs.end(),
                                  [](const lzh_test::EncoderInput& i) { return i.data.size() > 300000; });
  ASSERT_NE(mixed, inputs.end());
  const Bytes one = EncodeOnThreads(mixed->data, 1);
  Bytes decoded;
  // The one-thread output is proven decodable first; the comparisons that follow then carry that
  // proof over to the other thread counts.
  ASSERT_EQ(Decode(one, mixed->data, decoded), lzh::DecodeStatus::kOk);
  for (unsigned threads : {0u, 2u, 3u, 4u, 64u}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(EncodeOnThreads(mixed->data, threads) == one);
  }
  // The constructor without a thread count has to give the same bytes as well.
  EXPECT_TRUE(Encode(mixed->data) == one);
}

// Inputs past 2 GiB move the finder's positions back; the matches must not
// change (nor may a stale one appear).
TEST(Lh5MatchFinder, PositionsMovedBackFindTheSameMatches) {
  const Bytes data = lzh_test::TextBytes(60000);
  lzh::Lh5MatchFinder plain(24);
  lzh::Lh5MatchFinder moved(24);
  const std::uint32_t plainStart = 8192;
  std::uint32_t movedStart = 0x7FFF0000u;  // a multiple of the window
  lzh::Lh5Match a[256];
  lzh::Lh5Match b[256];
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i == 30000 || i == 45000) {
      // As far back as the window allows, in whole windows.
      const std::uint32_t by = (movedStart + static_cast<std::uint32_t>(i) - 2 * 8192) & ~std::uint32_t{8191};
      moved.Rebase(by);
      // The start may wrap below zero, to 0xFFFFE000 after the first move. This is harmless, as
      // unsigned addition of `i` wraps it back to the right position.
      movedStart -= by;
    }
    const std::size_t available = data.size() - i;
    const std::size_t na = plain.Find(data.data() + i, plainStart + static_cast<std::uint32_t>(i), available, a);
    const std::size_t nb = moved.Find(data.data() + i, movedStart + static_cast<std::uint32_t>(i), available, b);
    // Equal counts are asserted before the entries are compared, since only the first `na` entries
    // of each array were filled by this call.
    ASSERT_EQ(na, nb) << i;
    for (std::size_t k = 0; k < na; ++k) {
      ASSERT_EQ(a[k].length, b[k].length) << i;
      ASSERT_EQ(a[k].distance, b[k].distance) << i;
    }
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
