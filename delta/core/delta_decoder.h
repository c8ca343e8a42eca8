// Rebuilds a new file from an old file and a delta (docs/delta-format.md):
// a loop of copies from the old file with additions, and literal bytes.
// Everything goes through three callbacks, so the caller reads the old file
// at offsets, reads the delta as a stream and writes the new file as
// a stream; the decoder allocates nothing and uses no C++ run-time beyond the
// freestanding headers (the applier carries it). Its memory is the scratch
// the caller hands it (kDecoderScratchBytes, about 2.3 MiB).
//
// Every byte of the delta is hostile: a header or block that lies about a
// size, a copy past the old file, a stream cut short, a control value that
// overflows end the decoding with a status that says which; nothing is ever
// written past the header's new size, and the old file is only read, never
// past its end. The result's size and SHA-256 are checked against the header
// (and against the caller's values when it gives them) before kOk; the
// caller writes to a temporary file and keeps it only on kOk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/function_ref.h"
#include "common/sha256.h"
#include "delta/core/delta_format.h"

namespace delta {

enum class DecodeStatus {
  kOk,
  kHeaderCutShort,      // the delta ends inside its header
  kNotADelta,           // the magic is not ours
  kUnsupportedVersion,  // a version or a flag this decoder does not know
  kOldTooLarge,         // the header names an old file over kMaxOldBytes
  kNewTooLarge,         // the header names a new file over kMaxNewBytes
  kOldSizeMismatch,     // the old file given is not the size the delta was made from
  kOldHashMismatch,     // the caller's digest of the old file is not the header's
  kNewSizeMismatch,     // the header's new size is not the one the caller expects
  kNewHashMismatch,     // the header's new digest is not the one the caller expects
  kDeltaCutShort,       // the delta ends inside a block
  kDeltaReadFailed,     // the delta's read callback failed
  kBlockTooLarge,       // a block's control or diff stream exceeds the format's limits
  kBlockInconsistent,   // a block's extra is larger than its new bytes, or it is empty
  kBlockPastNewSize,    // a block would write past the header's new size
  kControlMalformed,    // a control value is cut short or overflows 64 bits
  kControlMismatch,     // a block's control does not add up to its diff and extra sizes
  kOldRangeOutside,     // a copy or a seek reaches outside the old file
  kDiffMalformed,       // a block's diff runs do not fill its diff exactly
  kOldReadFailed,       // the old file's read callback failed
  kWriteFailed,         // the new file's write callback failed
  kStreamSizesMismatch,  // the blocks' stream sizes do not add up to the header's
  kTrailingBytes,       // bytes follow the last block
  kResultSizeMismatch,  // the blocks end before the header's new size
  kResultHashMismatch,  // the bytes made are not the header's SHA-256
  kScratchTooSmall,     // the caller's scratch is below kDecoderMinScratchBytes
};

// A short English phrase for logs and tests; the programs show their own texts.
const char* DecodeStatusText(DecodeStatus status);

// Reads size bytes of the old file at offset (offset + size never passes the
// old file's size); false on a read failure.
using ReadOldFn = FunctionRef<bool(std::uint64_t offset, std::uint8_t* data, std::size_t size)>;
// Reads up to capacity bytes of the delta into data and sets got; got == 0 is
// the end of the delta. False on a read failure.
using ReadDeltaFn = FunctionRef<bool(std::uint8_t* data, std::size_t capacity, std::size_t& got)>;
// Writes all size bytes of the new file; false on failure.
using WriteNewFn = FunctionRef<bool(const std::uint8_t* data, std::size_t size)>;

struct DecodeIo {
  ReadOldFn readOld;
  ReadDeltaFn readDelta;
  WriteNewFn writeNew;
};

// What the caller knows: the old file's size always, its digest and the new
// file's size and digest when it has them (the package's version list).
struct DecodeExpectations {
  std::uint64_t oldSize = 0;
  const Sha256Digest* oldSha256 = nullptr;
  bool checkNewSize = false;
  std::uint64_t newSize = 0;
  const Sha256Digest* newSha256 = nullptr;
};

// The scratch holds the table of the last spans, one block's control and
// diff and three small buffers (old, new, delta reads) sharing the rest; each
// needs at least one byte.
inline constexpr std::size_t kDecoderMinScratchBytes = 4 * kSpanKeys + kMaxControlBytes + kMaxDiffStreamBytes + 3;
inline constexpr std::size_t kDecoderScratchBytes =
    4 * kSpanKeys + kMaxControlBytes + kMaxDiffStreamBytes + 3 * (64 << 10);

struct DecodeResult {
  DecodeStatus status = DecodeStatus::kOk;
  std::uint64_t newBytesWritten = 0;  // handed to writeNew before the end
  Header header;                      // as read (valid from kOldSizeMismatch on)
};

DecodeResult DecodeDelta(const DecodeExpectations& expect, const DecodeIo& io, Span<std::uint8_t> scratch);

// Reads and checks only the header (the first kHeaderBytes of a delta): for a
// caller that wants the sizes and digests before it opens anything.
DecodeStatus ReadDeltaHeader(const std::uint8_t* bytes, std::size_t size, Header& header);

}  // namespace delta
