// The binary delta's layout (docs/delta-format.md): a fixed header, then
// blocks of at most 1 MiB of the new file, each with its three streams
// (control, diff, extra) as plain bytes, so that the archive's method
// compresses them. Shared by the encoder and the decoder; no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/sha256.h"

namespace delta {

// "TvDelta" and a Ctrl-Z, then the version.
inline constexpr std::uint8_t kMagic[8] = {'T', 'v', 'D', 'e', 'l', 't', 'a', 0x1A};
inline constexpr std::uint16_t kVersion = 2;

inline constexpr std::size_t kHeaderBytes = 8 + 2 + 2 + 8 + 32 + 8 + 32 + 8 + 8 + 8;  // 116
inline constexpr std::size_t kBlockHeaderBytes = 16;

// An old file over 512 MiB gets no delta: the encoder refuses it and the
// decoder refuses a header that names one.
inline constexpr std::uint64_t kMaxOldBytes = std::uint64_t{512} << 20;
// The new file of a delta: at most 4 GiB - 1 bytes.
inline constexpr std::uint64_t kMaxNewBytes = 0xFFFFFFFFull;
// A block's control stream and its diff stream (in its run form) are at most
// this large: the decoder keeps one block's control and diff in memory and
// nothing else of the delta. A block may make any number of new bytes (its
// zero runs and its extra bytes cost no memory).
inline constexpr std::uint32_t kMaxControlBytes = std::uint32_t{64} << 10;
inline constexpr std::uint32_t kMaxDiffStreamBytes = std::uint32_t{1} << 20;

// The last span made where the old file's word (the four bytes at the
// span's start, little-endian, 0 past the old file's end) fell in the same
// range of 2^kSpanKeyShift values: a span of kMaxPredictedSpan bytes or fewer
// stored as zeros stands for that span's first bytes. The table of the last
// spans has kSpanKeys entries of four bytes, zero at the start.
inline constexpr unsigned kSpanKeyShift = 14;
inline constexpr std::size_t kSpanKeys = std::size_t{1} << (32 - kSpanKeyShift);
inline constexpr std::size_t kMaxPredictedSpan = 4;
inline std::uint32_t SpanKey(const std::uint8_t* word, std::uint64_t available) {
  std::uint32_t value = 0;
  for (std::uint64_t i = 0; i < 4 && i < available; ++i) value |= std::uint32_t{word[i]} << (8 * i);
  return value >> kSpanKeyShift;
}

struct Header {
  std::uint16_t version = kVersion;
  std::uint16_t flags = 0;  // none defined yet: a reader refuses any
  std::uint64_t oldSize = 0;
  Sha256Digest oldSha256{};
  std::uint64_t newSize = 0;
  Sha256Digest newSha256{};
  // The sums over every block of its three stream sizes (as stored).
  std::uint64_t controlBytes = 0;
  std::uint64_t diffBytes = 0;
  std::uint64_t extraBytes = 0;
};

struct BlockHeader {
  std::uint32_t controlBytes = 0;  // the control stream, as stored
  std::uint32_t diffBytes = 0;     // the diff stream in its run form, as stored
  std::uint32_t extraBytes = 0;    // literal bytes of the new file
  std::uint32_t newBytes = 0;      // bytes of the new file this block makes
};

// Little-endian; the Write functions fill exactly kHeaderBytes or
// kBlockHeaderBytes.
void WriteHeader(const Header& header, std::uint8_t* out);
// False when the magic is not ours (the other fields are then unspecified).
bool ReadHeader(const std::uint8_t* in, Header& header);
void WriteBlockHeader(const BlockHeader& block, std::uint8_t* out);
void ReadBlockHeader(const std::uint8_t* in, BlockHeader& block);

// Unsigned LEB128 (7 bits a byte, low first), at most 10 bytes; signed
// values zig-zag first. The writer returns the bytes written (at most 10).
inline constexpr std::size_t kMaxVarintBytes = 10;
std::size_t WriteVarint(std::uint64_t value, std::uint8_t* out);
inline std::uint64_t ZigZag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
}
inline std::int64_t UnZigZag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}
// Reads one varint from [*cursor, end); false when it is cut short or longer
// than 64 bits. *cursor moves past it on success.
bool ReadVarint(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint64_t& value);

}  // namespace delta
