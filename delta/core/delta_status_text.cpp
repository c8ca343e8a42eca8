// The decoder's statuses as English phrases, for logs, tools and tests. A
// file of its own, so that a program that shows its own texts (the applier)
// links none of these.
#include "delta/core/delta_decoder.h"

namespace delta {

const char* DecodeStatusText(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kOk: return "rebuilt and verified";
    case DecodeStatus::kHeaderCutShort: return "the delta ends inside its header";
    case DecodeStatus::kNotADelta: return "not a delta";
    case DecodeStatus::kUnsupportedVersion: return "an unknown version or flag of the delta";
    case DecodeStatus::kOldTooLarge: return "the delta names an old file over 512 MiB";
    case DecodeStatus::kNewTooLarge: return "the delta names a new file over 4 GiB";
    case DecodeStatus::kOldSizeMismatch: return "the old file is not the size the delta was made from";
    case DecodeStatus::kOldHashMismatch: return "the old file is not the one the delta was made from";
    case DecodeStatus::kNewSizeMismatch: return "the delta makes a new file of another size than expected";
    case DecodeStatus::kNewHashMismatch: return "the delta makes another new file than expected";
    case DecodeStatus::kDeltaCutShort: return "the delta is cut short";
    case DecodeStatus::kDeltaReadFailed: return "the delta cannot be read";
    case DecodeStatus::kBlockTooLarge: return "a block of the delta exceeds the format's limits";
    case DecodeStatus::kBlockInconsistent: return "a block of the delta is inconsistent";
    case DecodeStatus::kBlockPastNewSize: return "a block of the delta passes the new file's size";
    case DecodeStatus::kControlMalformed: return "a control value of the delta is malformed";
    case DecodeStatus::kControlMismatch: return "a block's control does not match its streams";
    case DecodeStatus::kOldRangeOutside: return "the delta reaches outside the old file";
    case DecodeStatus::kDiffMalformed: return "a block's diff stream is malformed";
    case DecodeStatus::kOldReadFailed: return "the old file cannot be read";
    case DecodeStatus::kWriteFailed: return "the new file cannot be written";
    case DecodeStatus::kStreamSizesMismatch: return "the delta's stream sizes do not match its header";
    case DecodeStatus::kTrailingBytes: return "bytes follow the delta's last block";
    case DecodeStatus::kResultSizeMismatch: return "the delta ends before the new file's size";
    case DecodeStatus::kResultHashMismatch: return "the rebuilt file's SHA-256 is wrong";
    case DecodeStatus::kScratchTooSmall: return "the decoder's scratch is too small";
  }
  return "unknown";
}

}  // namespace delta
