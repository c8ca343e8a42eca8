#include "archiver/lzh/decoder.h"

#include <array>
#include <memory>
#include <vector>

#include "archiver/lzh/crc16.h"
#include "archiver/lzh/entry_header.h"

namespace lzh {

namespace {

// The static-Huffman methods share one code: literals and lengths in one
// alphabet (256 bytes, then lengths 3 to 256), distances as a bit count
// followed by that many bits less one; the code lengths of both alphabets are
// themselves sent with a small code. Only the window differs.
constexpr int kMinMatch = 3;
constexpr int kLiteralLengthSymbols = 256 + 256 - kMinMatch + 1;  // 510
constexpr int kLengthCodeSymbols = 19;
constexpr int kMaxCodeLength = 16;
constexpr std::size_t kRingSize = 1u << 16;  // the largest window, for every method
constexpr std::size_t kInputChunk = 4096;

struct MethodShape {
  int windowBits;
  int distanceSymbols;  // the distance alphabet: windowBits + 1 bit counts
  int distanceCountBits;
};

bool ShapeOfMethod(std::string_view method, MethodShape& shape) {
  if (IsLhMethod(method, '5')) shape = {13, 14, 4};
  else if (IsLhMethod(method, '6')) shape = {15, 16, 5};
  else if (IsLhMethod(method, '7')) shape = {16, 17, 5};
  else return false;
  return true;
}

// Reads the packed bytes most significant bit first. It never asks the source
// for more than packedSize bytes; past them it supplies zero bits and counts
// them, so a stream that needs them is known to be cut short.
class BitReader {
 public:
  BitReader(ByteSource& in, std::uint64_t packedSize) : in_(in), left_(packedSize) {}

  std::uint32_t Peek16() {
    if (count_ < 16) Fill();
    return static_cast<std::uint32_t>(bits_ >> 48);
  }
  void Skip(int n) {
    if (count_ < n) Fill();
    bits_ <<= n;
    count_ -= n;
  }
  std::uint32_t Get(int n) {
    if (n == 0) return 0;
    if (count_ < n) Fill();
    const std::uint32_t value = static_cast<std::uint32_t>(bits_ >> (64 - n));
    bits_ <<= n;
    count_ -= n;
    return value;
  }
  // Bits taken beyond the packed data.
  bool Overran() const { return zeroBits_ > static_cast<std::uint64_t>(count_); }
  bool Failed() const { return failed_; }
  bool CutShort() const { return cutShort_; }  // the source ended before the packed size
  // Reads and forgets the packed bytes not yet fetched.
  bool Drain() {
    while (left_ != 0) {
      if (!Refill()) return !failed_;
    }
    return true;
  }

 private:
  void Fill() {
    while (count_ <= 56) {
      if (next_ == end_ && !Refill()) {
        zeroBits_ += 8;
      } else {
        bits_ |= static_cast<std::uint64_t>(chunk_[next_++]) << (56 - count_);
      }
      count_ += 8;
    }
  }
  bool Refill() {
    if (left_ == 0) return false;
    const std::size_t want = left_ < kInputChunk ? static_cast<std::size_t>(left_) : kInputChunk;
    const std::size_t got = in_.Read(chunk_.data(), want);
    if (got != want) {
      left_ = 0;  // cut short: the rest reads as zero bits
      failed_ = in_.Failed();
      cutShort_ = true;
    } else {
      left_ -= got;
    }
    next_ = 0;
    end_ = got;
    return got != 0;
  }

  ByteSource& in_;
  std::uint64_t left_;
  std::array<std::uint8_t, kInputChunk> chunk_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t bits_ = 0;
  int count_ = 0;
  std::uint64_t zeroBits_ = 0;
  bool failed_ = false;
  bool cutShort_ = false;
};

// One place of a prefix code's direct table.
struct CodeEntry {
  std::uint16_t symbol;
  std::uint8_t length;  // 0: not in the table
};

// A canonical prefix code (shorter codes first, then by symbol): a direct
// table for codes of up to tableBits bits, a walk by lengths for longer ones.
// One implementation for every alphabet; CodeOf below gives it storage.
class PrefixCode {
 public:
  // A code of one symbol that takes no bits.
  void SetSingle(int symbol) { single_ = symbol; }

  bool Build(const std::uint8_t* lengths, int used) {
    single_ = -1;
    counts_.fill(0);
    for (int s = 0; s < used; ++s) ++counts_[lengths[s]];
    counts_[0] = 0;
    int open = 1;  // codes still free at the current length
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      open = open * 2 - counts_[len];
      if (open < 0) return false;  // more codes than fit
    }
    std::array<int, kMaxCodeLength + 2> offsets{};
    for (int len = 1; len <= kMaxCodeLength; ++len) offsets[len + 1] = offsets[len] + counts_[len];
    for (int s = 0; s < used; ++s) {
      if (lengths[s] != 0) sorted_[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);
    }
    for (std::uint32_t e = 0; e < (1u << tableBits_); ++e) table_[e] = CodeEntry{0, 0};
    std::uint32_t code = 0;
    int index = 0;
    for (int len = 1; len <= tableBits_; ++len) {
      for (int k = 0; k < counts_[len]; ++k, ++code, ++index) {
        const std::uint32_t first = code << (tableBits_ - len);
        const std::uint32_t span = 1u << (tableBits_ - len);
        for (std::uint32_t e = 0; e < span; ++e) table_[first + e] = CodeEntry{sorted_[index], static_cast<std::uint8_t>(len)};
      }
      code <<= 1;
    }
    return true;
  }

  // The symbol at the front of the reader, or -1 for a code no symbol has.
  int Decode(BitReader& bits) const {
    if (single_ >= 0) return single_;
    const std::uint32_t window = bits.Peek16();
    const CodeEntry& entry = table_[window >> (16 - tableBits_)];
    if (entry.length != 0) {
      bits.Skip(entry.length);
      return entry.symbol;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code |= (window >> (16 - len)) & 1;
      const int count = counts_[len];
      if (code - first < count) {
        bits.Skip(len);
        return sorted_[index + code - first];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 protected:
  PrefixCode(std::uint16_t* sorted, CodeEntry* table, int tableBits)
      : sorted_(sorted), table_(table), tableBits_(tableBits) {}

 private:
  std::array<int, kMaxCodeLength + 1> counts_{};
  std::uint16_t* sorted_;
  CodeEntry* table_;
  int tableBits_;
  int single_ = -1;
};

template <int kSymbols, int kTableBits>
struct CodeStorage {
  std::array<std::uint16_t, kSymbols> sorted{};
  std::array<CodeEntry, 1u << kTableBits> table{};
};

// The storage is a base that comes first, so it exists when the code takes
// its address.
template <int kSymbols, int kTableBits>
class CodeOf final : private CodeStorage<kSymbols, kTableBits>, public PrefixCode {
 public:
  CodeOf() : PrefixCode(this->sorted.data(), this->table.data(), kTableBits) {}
  CodeOf(const CodeOf&) = delete;
  CodeOf& operator=(const CodeOf&) = delete;
};

// Everything one entry's decoding needs, on the heap: about 130 KiB.
struct StaticHuffmanDecoder {
  explicit StaticHuffmanDecoder(ByteSource& in, std::uint64_t packedSize) : bits(in, packedSize) {}

  BitReader bits;
  CodeOf<kLiteralLengthSymbols, 12> literals;
  CodeOf<kLengthCodeSymbols, 8> lengthCodes;  // the code in which the literal code's lengths come
  CodeOf<kLengthCodeSymbols, 8> distances;
  std::array<std::uint8_t, kLiteralLengthSymbols> literalLengths{};
  std::array<std::uint8_t, kLengthCodeSymbols> smallLengths{};
  std::vector<std::uint8_t> ring = std::vector<std::uint8_t>(kRingSize);

  // The length code, or the distance code: count, lengths in 3 bits with a
  // unary tail for 7 and more; after the third a 2-bit run of zero lengths
  // when zeroRunAfter is 3.
  bool ReadSmallCode(PrefixCode& code, int symbols, int countBits, int zeroRunAfter) {
    const int used = static_cast<int>(bits.Get(countBits));
    if (used == 0) {
      const int symbol = static_cast<int>(bits.Get(countBits));
      if (symbol >= symbols) return false;
      code.SetSingle(symbol);
      return true;
    }
    if (used > symbols) return false;
    smallLengths.fill(0);
    int i = 0;
    while (i < used) {
      const std::uint32_t window = bits.Peek16();
      int length = static_cast<int>(window >> 13);
      if (length == 7) {
        for (std::uint32_t mask = 1u << 12; mask != 0 && (window & mask) != 0; mask >>= 1) ++length;
        if (length > kMaxCodeLength) return false;
        bits.Skip(length - 3);
      } else {
        bits.Skip(3);
      }
      smallLengths[i++] = static_cast<std::uint8_t>(length);
      if (i == zeroRunAfter) {
        for (int zeros = static_cast<int>(bits.Get(2)); zeros > 0 && i < symbols; --zeros) smallLengths[i++] = 0;
      }
    }
    return code.Build(smallLengths.data(), symbols);
  }

  bool ReadLiteralCode() {
    const int used = static_cast<int>(bits.Get(9));
    if (used == 0) {
      const int symbol = static_cast<int>(bits.Get(9));
      if (symbol >= kLiteralLengthSymbols) return false;
      literals.SetSingle(symbol);
      return true;
    }
    if (used > kLiteralLengthSymbols) return false;
    literalLengths.fill(0);
    int i = 0;
    while (i < used) {
      const int c = lengthCodes.Decode(bits);
      if (c < 0) return false;
      if (c <= 2) {
        const int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(bits.Get(4)) + 3 : static_cast<int>(bits.Get(9)) + 20;
        if (zeros > used - i) return false;
        i += zeros;  // already zero
      } else {
        literalLengths[i++] = static_cast<std::uint8_t>(c - 2);
      }
    }
    return literals.Build(literalLengths.data(), kLiteralLengthSymbols);
  }
};

class OutputWindow {
 public:
  OutputWindow(std::vector<std::uint8_t>& ring, ByteSink& out) : ring_(ring), out_(out) {}

  void Put(std::uint8_t byte) {
    ring_[static_cast<std::size_t>(position_ & (kRingSize - 1))] = byte;
    if ((++position_ & (kRingSize - 1)) == 0) Flush();
  }
  void Copy(std::uint64_t distance, int length) {
    for (int k = 0; k < length; ++k) Put(ring_[static_cast<std::size_t>((position_ - distance) & (kRingSize - 1))]);
  }
  // Hands the bytes not yet written to the sink.
  void Flush() {
    const std::size_t start = static_cast<std::size_t>(flushed_ & (kRingSize - 1));
    const std::size_t size = static_cast<std::size_t>(position_ - flushed_);
    if (size == 0 || failed_) return;
    crc_ = UpdateCrc16(crc_, ring_.data() + start, size);
    if (!out_.Write(ring_.data() + start, size)) failed_ = true;
    flushed_ = position_;
  }
  std::uint64_t Position() const { return position_; }
  std::uint16_t Crc() const { return crc_; }
  bool Failed() const { return failed_; }

 private:
  std::vector<std::uint8_t>& ring_;
  ByteSink& out_;
  std::uint64_t position_ = 0;
  std::uint64_t flushed_ = 0;
  std::uint16_t crc_ = 0;
  bool failed_ = false;
};

DecodeStatus DecodeStored(ByteSource& in, std::uint64_t packedSize, std::uint64_t originalSize,
                          std::uint16_t expectedCrc, ByteSink& out) {
  if (packedSize != originalSize) return DecodeStatus::kDamaged;
  std::vector<std::uint8_t> chunk(kInputChunk * 16);
  std::uint16_t crc = 0;
  std::uint64_t left = packedSize;
  while (left != 0) {
    const std::size_t want = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
    const std::size_t got = in.Read(chunk.data(), want);
    if (got != want) return in.Failed() ? DecodeStatus::kReadFailed : DecodeStatus::kDamaged;
    crc = UpdateCrc16(crc, chunk.data(), got);
    if (!out.Write(chunk.data(), got)) return DecodeStatus::kWriteFailed;
    left -= got;
  }
  return crc == expectedCrc ? DecodeStatus::kOk : DecodeStatus::kDamaged;
}

DecodeStatus DecodeStaticHuffman(const MethodShape& shape, ByteSource& in, std::uint64_t packedSize,
                                 std::uint64_t originalSize, std::uint16_t expectedCrc, ByteSink& out) {
  auto decoder = std::make_unique<StaticHuffmanDecoder>(in, packedSize);
  BitReader& bits = decoder->bits;
  OutputWindow window(decoder->ring, out);
  const std::uint64_t windowSize = 1ull << shape.windowBits;
  bool damaged = false;
  while (!damaged && window.Position() < originalSize) {
    std::uint32_t symbolsLeft = bits.Get(16);
    if (symbolsLeft == 0 || bits.Overran() ||
        !decoder->ReadSmallCode(decoder->lengthCodes, kLengthCodeSymbols, 5, 3) || !decoder->ReadLiteralCode() ||
        !decoder->ReadSmallCode(decoder->distances, shape.distanceSymbols, shape.distanceCountBits, -1)) {
      damaged = true;
      break;
    }
    for (; symbolsLeft != 0 && window.Position() < originalSize; --symbolsLeft) {
      const int c = decoder->literals.Decode(bits);
      if (c < 0) {
        damaged = true;
        break;
      }
      if (c < 256) {
        window.Put(static_cast<std::uint8_t>(c));
        continue;
      }
      const int length = c - 256 + kMinMatch;
      const int d = decoder->distances.Decode(bits);
      if (d < 0) {
        damaged = true;
        break;
      }
      const std::uint64_t distance = (d == 0 ? 0 : (1ull << (d - 1)) + bits.Get(d - 1)) + 1;
      if (distance > window.Position() || distance > windowSize ||
          static_cast<std::uint64_t>(length) > originalSize - window.Position()) {
        damaged = true;
        break;
      }
      window.Copy(distance, length);
    }
    if (bits.Overran()) damaged = true;
    if (window.Failed()) return DecodeStatus::kWriteFailed;
  }
  window.Flush();
  if (bits.Failed()) return DecodeStatus::kReadFailed;
  if (window.Failed()) return DecodeStatus::kWriteFailed;
  if (damaged) return DecodeStatus::kDamaged;
  if (!bits.Drain()) return DecodeStatus::kReadFailed;
  if (bits.CutShort()) return DecodeStatus::kDamaged;
  return window.Crc() == expectedCrc ? DecodeStatus::kOk : DecodeStatus::kDamaged;
}

}  // namespace

bool IsSupportedMethod(std::string_view method) {
  MethodShape shape;
  return IsLhMethod(method, '0') || ShapeOfMethod(method, shape);
}

DecodeStatus DecodeEntryData(std::string_view method, ByteSource& in, std::uint64_t packedSize,
                             std::uint64_t originalSize, std::uint16_t expectedCrc, ByteSink& out) {
  if (IsLhMethod(method, '0')) return DecodeStored(in, packedSize, originalSize, expectedCrc, out);
  MethodShape shape;
  if (!ShapeOfMethod(method, shape)) return DecodeStatus::kUnsupportedMethod;
  return DecodeStaticHuffman(shape, in, packedSize, originalSize, expectedCrc, out);
}

}  // namespace lzh
