// Inputs and a decoder run for the delta tests: files made from a fixed seed,
// deltas written by hand block by block, and the streamed decoder over
// memory with reads and writes as small as asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "delta/core/delta_decoder.h"

namespace delta_test {

using Bytes = std::vector<std::uint8_t>;

// Bytes from a fixed-seed generator (the same on every machine).
Bytes RandomBytes(std::size_t size, std::uint32_t seed);
// Text-like bytes: words from a small vocabulary, lines and spaces.
Bytes TextBytes(std::size_t size, std::uint32_t seed);
// A made-up x86 code section: instructions of a few bytes with relative
// calls (E8) and jumps (E9) to targets inside it, every 16th instruction or so.
Bytes CodeWithCalls(std::size_t size, std::uint32_t seed);
// The same code as CodeWithCalls with `inserted` bytes put in at `at`, every
// call and jump across the insertion corrected to reach the same target.
Bytes CodeWithCallsShifted(std::size_t size, std::uint32_t seed, std::size_t at, std::size_t inserted);

struct DecodeRun {
  // Reads of the delta return at most this many bytes (cycling 1..n when
  // varyDeltaReads); the scratch is this large.
  std::size_t deltaReadLimit = 1 << 16;
  bool varyDeltaReads = false;
  std::size_t scratchBytes = delta::kDecoderScratchBytes;
  bool failOldReads = false;
  bool failDeltaReads = false;
  bool failWrites = false;
};

struct Decoded {
  delta::DecodeStatus status;
  Bytes made;                     // every byte handed to the write callback
  std::uint64_t newBytesWritten;  // as the decoder counts them
  bool oldReadOutside = false;    // a read of the old file past its end
  std::size_t oldReads = 0;
};

Decoded Decode(const Bytes& old, const Bytes& delta, const delta::DecodeExpectations& expect,
               const DecodeRun& run = DecodeRun{});
// The expectations a caller that knows only the old file's size gives.
delta::DecodeExpectations OldSizeOnly(const Bytes& old);

// A delta written by hand: the header's fields and each block's streams.
struct HandEntry {
  std::uint64_t copy;
  std::uint64_t extra;
  std::int64_t seek;
};
struct HandBlock {
  std::vector<HandEntry> entries;
  Bytes diffRuns;  // the diff stream as stored (varints and bytes)
  Bytes extra;
  std::uint32_t newBytes;
};
Bytes Varint(std::uint64_t value);
// The header's stream sizes and the blocks' sizes are those of the streams
// given; the new file's digest is `newSha256`.
Bytes HandDelta(std::uint64_t oldSize, std::uint64_t newSize, const Sha256Digest& newSha256,
                const std::vector<HandBlock>& blocks);

}  // namespace delta_test
