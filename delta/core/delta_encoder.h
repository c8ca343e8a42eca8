// Makes a delta from an old file to a new one (docs/delta-format.md): the
// longest matches of the new file's bytes in the old file through the old
// file's suffix array, each match extended forward and back while it matches
// more often than not (a copy with differences, which stay small where the
// code around a change only shifted), and literal bytes between. The
// differences go as spans added with their carry, a span the decoder can
// predict from the old word under it as zeros.
// Runs natively (tarvelmond-build) and in the authoring tool; not carried by
// the applier.
//
// Memory: both files (the caller's), the suffix array (4 bytes an old byte),
// its construction's bits and buckets, the table of the last spans (1 MiB)
// and the delta; at most 10 × the old file plus the new file in all (the
// benchmark prints the peak).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/function_ref.h"
#include "delta/core/delta_format.h"

namespace delta {

enum class EncodeStatus {
  kOk,
  kOldTooLarge,  // over kMaxOldBytes: the whole new file goes in instead
  kNewTooLarge,  // over kMaxNewBytes
};

const char* EncodeStatusText(EncodeStatus status);

// Whether an old file of this size can have a delta at all.
inline bool DeltaAllowedForOldSize(std::uint64_t oldSize) { return oldSize <= kMaxOldBytes; }

struct EncodeStats {
  std::uint64_t entries = 0;       // control entries (after splitting at blocks)
  std::uint64_t blocks = 0;
  std::uint64_t copiedBytes = 0;   // new bytes made from old bytes plus a difference
  std::uint64_t changedBytes = 0;  // of those, where the difference is not zero
  std::uint64_t extraBytes = 0;    // literal new bytes
};

// Appends the delta to `delta` (cleared first). On any status but kOk the
// delta is left empty.
EncodeStatus EncodeDelta(Span<const std::uint8_t> oldFile, Span<const std::uint8_t> newFile,
                         std::vector<std::uint8_t>& delta, EncodeStats* stats = nullptr);

}  // namespace delta
