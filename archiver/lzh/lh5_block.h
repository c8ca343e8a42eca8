// One block of -lh5- or -lh7- (the same format but for the window: 8 KiB
// and 14 position symbols, their table's count in 4 bits; 64 KiB and 17, in
// 5 bits): its symbols, the three codes made for them, and writing both
// out. Internal to the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archiver/lzh/byte_stream.h"

namespace lzh {

constexpr int kLh5WindowBits = 13;
constexpr std::size_t kLh5Window = std::size_t{1} << kLh5WindowBits;
constexpr int kLh7WindowBits = 16;
constexpr int kLh5MinMatch = 3;
constexpr int kLh5MaxMatch = 256;
constexpr int kLh5CodeCount = 256 + kLh5MaxMatch - kLh5MinMatch + 1;  // 510 literal/length symbols
constexpr int kLh5PositionCount = kLh5WindowBits + 1;                // 14 position symbols
// The position tables are sized for the largest window: 17 symbols (lh7).
constexpr int kMaxPositionCount = kLh7WindowBits + 1;
constexpr int kLh5PreCodeCount = 19;

// What the window changes: its size, the position alphabet (a bit count per
// symbol: windowBits + 1 of them) and the width of its table's count.
struct LzhShape {
  int windowBits;
  int positionCount;
  int positionCountBits;
  std::size_t Window() const { return std::size_t{1} << windowBits; }
};
constexpr LzhShape kLh5Shape{kLh5WindowBits, kLh5PositionCount, 4};
constexpr LzhShape kLh7Shape{kLh7WindowBits, kLh7WindowBits + 1, 5};
constexpr std::size_t kLh5MaxBlockSymbols = 0xFFFF;  // the count is 16 bits

// A literal (code < 256, distanceLess1 unused) or a match: code
// 256 + length - 3, and its distance less one (what the format codes: 0 to
// the window's size less two).
struct Lh5Symbol {
  std::uint16_t code;
  std::uint16_t distanceLess1;
};

// The bytes a symbol stands for.
inline std::size_t SymbolLength(const Lh5Symbol& s) {
  return s.code < 256 ? 1 : static_cast<std::size_t>(s.code) - 256 + kLh5MinMatch;
}

// The position symbol of a distance less one: 0 for 0, else 1 + the number
// of extra bits that follow it.
inline int PositionSymbol(unsigned distanceLess1) {
  return distanceLess1 == 0 ? 0 : 32 - __builtin_clz(distanceLess1);
}

// MSB-first bit packing into a sink, through a small buffer.
class BitWriter {
 public:
  explicit BitWriter(ByteSink& out) : out_(out) {}
  void Put(int bits, std::uint32_t value) {
    if (bits == 0) return;
    accumulator_ = (accumulator_ << bits) | (value & ((std::uint64_t{1} << bits) - 1));
    count_ += bits;
    while (count_ >= 8) {
      count_ -= 8;
      buffer_.push_back(static_cast<std::uint8_t>(accumulator_ >> count_));
    }
    if (buffer_.size() >= kFlushAt) Flush();
  }
  // Pads the last byte with zero bits and hands everything to the sink.
  bool Finish() {
    if (count_ > 0) Put(8 - count_, 0);
    return Flush();
  }
  bool Flush() {
    if (!buffer_.empty() && ok_) {
      ok_ = out_.Write(buffer_.data(), buffer_.size());
      written_ += buffer_.size();
    }
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }
  std::uint64_t written() const { return written_; }

 private:
  static constexpr std::size_t kFlushAt = 16384;
  ByteSink& out_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t accumulator_ = 0;
  int count_ = 0;
  bool ok_ = true;
  std::uint64_t written_ = 0;
};

// Symbol frequencies of a stretch of symbols.
struct Lh5Frequencies {
  std::uint32_t code[kLh5CodeCount] = {};
  std::uint32_t position[kMaxPositionCount] = {};
  void Add(const Lh5Symbol& s) {
    ++code[s.code];
    if (s.code >= 256) ++position[PositionSymbol(s.distanceLess1)];
  }
  void Add(const Lh5Frequencies& other);
};

// The codes of one block. A tree with a single used symbol is stored as that
// symbol alone and costs no bits per symbol.
struct Lh5BlockCode {
  std::uint8_t codeLength[kLh5CodeCount] = {};
  std::uint8_t positionLength[kMaxPositionCount] = {};
  std::uint8_t preLength[kLh5PreCodeCount] = {};
  std::uint16_t codeBits[kLh5CodeCount] = {};
  std::uint16_t positionBits[kMaxPositionCount] = {};
  std::uint16_t preBits[kLh5PreCodeCount] = {};
  // How codeLength goes out through the pre-code: one pre-code symbol per
  // step (a length, or a run of zeros with its extra value).
  std::uint16_t stepCount = 0;
  std::uint8_t stepSymbol[kLh5CodeCount] = {};
  std::uint16_t stepExtra[kLh5CodeCount] = {};
  int singleCode = -1;      // the only literal/length symbol, or -1
  int singlePosition = -1;  // the only position symbol (0 when none is used), or -1
  int singlePre = -1;
  LzhShape shape = kLh5Shape;  // the method's window
};

// Makes the codes for the frequencies; withoutBits leaves the code values
// out, for pricing only, and takes the first fair codes. Otherwise the codes
// are chosen among several length limits and run codings for the fewest bits
// of the whole block.
void BuildBlockCode(const Lh5Frequencies& freq, Lh5BlockCode& code, bool withoutBits = false,
                    const LzhShape& shape = kLh5Shape);
// Bits of the block's header: the count and the three code tables.
std::uint64_t BlockHeaderBits(const Lh5BlockCode& code);
// Bits of the whole block (header and symbols) for these frequencies.
std::uint64_t BlockBits(const Lh5Frequencies& freq, const Lh5BlockCode& code);
// Writes the block; count is 1 to kLh5MaxBlockSymbols.
void WriteBlock(BitWriter& out, const Lh5BlockCode& code, const Lh5Symbol* symbols, std::size_t count);

}  // namespace lzh
