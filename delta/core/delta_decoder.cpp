#include "delta/core/delta_decoder.h"

#include <cstring>

namespace delta {
namespace {

bool SameDigest(const Sha256Digest& a, const Sha256Digest& b) {
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Every size it is given fits the platform's (the old file is at most 512 MiB).
std::size_t Smaller(std::size_t a, std::size_t b) { return a < b ? a : b; }

class Decoder {
 public:
  Decoder(const DecodeExpectations& expect, const DecodeIo& io, Span<std::uint8_t> scratch, DecodeResult& result)
      : expect_(expect), io_(io), result_(result) {
    std::uint8_t* p = scratch.begin();
    spanTable_ = p;
    std::memset(spanTable_, 0, 4 * kSpanKeys);
    p += 4 * kSpanKeys;
    control_ = p;
    p += kMaxControlBytes;
    diff_ = p;
    p += kMaxDiffStreamBytes;
    const std::size_t rest = scratch.size() - 4 * kSpanKeys - kMaxControlBytes - kMaxDiffStreamBytes;
    oldCapacity_ = rest / 3;
    newCapacity_ = rest / 3;
    readCapacity_ = rest - 2 * (rest / 3);
    old_ = p;
    new_ = p + oldCapacity_;
    read_ = new_ + newCapacity_;
  }

  DecodeStatus Run() {
    std::uint8_t headerBytes[kHeaderBytes];
    std::size_t got = 0;
    DecodeStatus status = ReadUpTo(headerBytes, kHeaderBytes, got);
    if (status != DecodeStatus::kOk) return status;
    if (got != kHeaderBytes) return DecodeStatus::kHeaderCutShort;
    status = ReadDeltaHeader(headerBytes, kHeaderBytes, header_);
    result_.header = header_;
    if (status != DecodeStatus::kOk) return status;
    if (header_.oldSize != expect_.oldSize) return DecodeStatus::kOldSizeMismatch;
    oldSize_ = static_cast<std::uint32_t>(header_.oldSize);  // at most kMaxOldBytes
    if (expect_.oldSha256 && !SameDigest(*expect_.oldSha256, header_.oldSha256)) return DecodeStatus::kOldHashMismatch;
    if (expect_.checkNewSize && expect_.newSize != header_.newSize) return DecodeStatus::kNewSizeMismatch;
    if (expect_.newSha256 && !SameDigest(*expect_.newSha256, header_.newSha256)) return DecodeStatus::kNewHashMismatch;

    while (made_ < header_.newSize) {
      status = Block();
      if (status != DecodeStatus::kOk) return status;
    }
    status = Flush();
    if (status != DecodeStatus::kOk) return status;
    if (controlSum_ != header_.controlBytes || diffSum_ != header_.diffBytes || extraSum_ != header_.extraBytes) {
      return DecodeStatus::kStreamSizesMismatch;
    }
    std::uint8_t extra;
    status = ReadUpTo(&extra, 1, got);
    if (status != DecodeStatus::kOk) return status;
    if (got != 0) return DecodeStatus::kTrailingBytes;
    if (!SameDigest(sha_.Finish(), header_.newSha256)) return DecodeStatus::kResultHashMismatch;
    return DecodeStatus::kOk;
  }

 private:
  // Reads up to size bytes of the delta (fewer only at its end).
  DecodeStatus ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
      if (readPos_ == readLen_) {
        if (ended_) break;
        std::size_t n = 0;
        if (!io_.readDelta(read_, readCapacity_, n) || n > readCapacity_) return DecodeStatus::kDeltaReadFailed;
        if (n == 0) {
          ended_ = true;
          break;
        }
        readPos_ = 0;
        readLen_ = n;
      }
      const std::size_t n = Smaller(readLen_ - readPos_, size - got);
      std::memcpy(data + got, read_ + readPos_, n);
      readPos_ += n;
      got += n;
    }
    return DecodeStatus::kOk;
  }

  DecodeStatus ReadExact(std::uint8_t* data, std::size_t size) {
    std::size_t got = 0;
    const DecodeStatus status = ReadUpTo(data, size, got);
    if (status != DecodeStatus::kOk) return status;
    return got == size ? DecodeStatus::kOk : DecodeStatus::kDeltaCutShort;
  }

  DecodeStatus Block() {
    std::uint8_t bytes[kBlockHeaderBytes];
    std::size_t got = 0;
    DecodeStatus status = ReadUpTo(bytes, kBlockHeaderBytes, got);
    if (status != DecodeStatus::kOk) return status;
    if (got == 0) return DecodeStatus::kResultSizeMismatch;
    if (got != kBlockHeaderBytes) return DecodeStatus::kDeltaCutShort;
    BlockHeader block;
    ReadBlockHeader(bytes, block);
    if (block.controlBytes > kMaxControlBytes || block.diffBytes > kMaxDiffStreamBytes) {
      return DecodeStatus::kBlockTooLarge;
    }
    if (block.newBytes == 0 || block.extraBytes > block.newBytes) return DecodeStatus::kBlockInconsistent;
    if (block.newBytes > header_.newSize - made_) return DecodeStatus::kBlockPastNewSize;
    controlSum_ += block.controlBytes;
    diffSum_ += block.diffBytes;
    extraSum_ += block.extraBytes;
    if (controlSum_ > header_.controlBytes || diffSum_ > header_.diffBytes || extraSum_ > header_.extraBytes) {
      return DecodeStatus::kStreamSizesMismatch;
    }
    const std::uint32_t diffSize = block.newBytes - block.extraBytes;

    // The block's control and diff stream are read and checked whole before
    // the block writes anything; its extra bytes follow in the delta.
    status = ReadExact(control_, block.controlBytes);
    if (status != DecodeStatus::kOk) return status;
    status = ReadExact(diff_, block.diffBytes);
    if (status != DecodeStatus::kOk) return status;
    status = Control(block, diffSize, false);
    if (status != DecodeStatus::kOk) return status;
    // The diff stream (empty where the block copies nothing): the sizes of
    // its zero counts and of its span sizes, then the two, then the spans'
    // bytes. Each run is a count of zeros and a
    // span; together they fill diffSize exactly, the spans' bytes exactly.
    const std::uint8_t* cursor = diff_;
    const std::uint8_t* const end = diff_ + block.diffBytes;
    std::uint64_t zeroBytes = 0;
    std::uint64_t sizeBytes = 0;
    if (cursor != end && (!ReadVarint(cursor, end, zeroBytes) || !ReadVarint(cursor, end, sizeBytes) ||
                          zeroBytes > static_cast<std::uint64_t>(end - cursor) ||
                          sizeBytes > static_cast<std::uint64_t>(end - cursor) - zeroBytes)) {
      return DecodeStatus::kDiffMalformed;
    }
    zeroCursor_ = cursor;
    zeroEnd_ = cursor + zeroBytes;
    sizeCursor_ = zeroEnd_;
    sizeEnd_ = sizeCursor_ + sizeBytes;
    spanCursor_ = sizeEnd_;
    {
      const std::uint8_t* zeroAt = zeroCursor_;
      const std::uint8_t* sizeAt = sizeCursor_;
      std::uint32_t spanLeft = static_cast<std::uint32_t>(end - spanCursor_);
      std::uint32_t filled = 0;
      while (zeroAt != zeroEnd_) {
        std::uint64_t zeros = 0;
        std::uint64_t stored = 0;
        if (!ReadVarint(zeroAt, zeroEnd_, zeros) || !ReadVarint(sizeAt, sizeEnd_, stored)) {
          return DecodeStatus::kDiffMalformed;
        }
        if (zeros > diffSize - filled) return DecodeStatus::kDiffMalformed;
        filled += static_cast<std::uint32_t>(zeros);
        if (stored > diffSize - filled || stored > spanLeft) return DecodeStatus::kDiffMalformed;
        filled += static_cast<std::uint32_t>(stored);
        spanLeft -= static_cast<std::uint32_t>(stored);
      }
      if (sizeAt != sizeEnd_ || spanLeft != 0 || filled != diffSize) return DecodeStatus::kDiffMalformed;
    }
    runZeros_ = 0;
    runStored_ = 0;
    status = Control(block, diffSize, true);
    if (status != DecodeStatus::kOk) return status;
    made_ += block.newBytes;
    return DecodeStatus::kOk;
  }

  // Walks the block's control: checks it when run is false, makes the block's
  // bytes when true (the extra bytes follow in the delta).
  DecodeStatus Control(const BlockHeader& block, std::uint32_t diffSize, bool run) {
    const std::uint8_t* cursor = control_;
    const std::uint8_t* const end = control_ + block.controlBytes;
    std::uint32_t position = oldPosition_;  // inside the old file: 32 bits
    std::uint32_t diffLeft = diffSize;
    std::uint32_t extraLeft = block.extraBytes;
    while (cursor != end) {
      std::uint64_t copy = 0;
      std::uint64_t literal = 0;
      std::uint64_t seek = 0;
      if (!ReadVarint(cursor, end, copy) || !ReadVarint(cursor, end, literal) || !ReadVarint(cursor, end, seek)) {
        return DecodeStatus::kControlMalformed;
      }
      if (copy > diffLeft || literal > extraLeft) return DecodeStatus::kControlMismatch;
      if (copy > oldSize_ - position) return DecodeStatus::kOldRangeOutside;
      if (run) {
        DecodeStatus status = Copy(position, static_cast<std::uint32_t>(copy));
        if (status != DecodeStatus::kOk) return status;
        status = Literal(static_cast<std::size_t>(literal));
        if (status != DecodeStatus::kOk) return status;
      }
      position += static_cast<std::uint32_t>(copy);
      diffLeft -= static_cast<std::uint32_t>(copy);
      extraLeft -= static_cast<std::uint32_t>(literal);
      // The seek, zig-zagged: an odd value moves back by half of it plus one.
      const std::uint64_t half = seek >> 1;
      if (seek & 1) {
        if (half >= position) return DecodeStatus::kOldRangeOutside;
        position -= static_cast<std::uint32_t>(half) + 1;
      } else {
        if (half > oldSize_ - position) return DecodeStatus::kOldRangeOutside;
        position += static_cast<std::uint32_t>(half);
      }
    }
    if (diffLeft != 0 || extraLeft != 0) return DecodeStatus::kControlMismatch;
    if (run) oldPosition_ = position;
    return DecodeStatus::kOk;
  }

  // Old bytes from position plus the diff runs' bytes, in step.
  // Both inside the old file, which is at most 512 MiB: 32 bits.
  DecodeStatus Copy(std::uint32_t position, std::uint32_t size) {
    while (size > 0) {
      if (position < oldStart_ || position >= oldStart_ + oldLen_) {
        // The control was checked to stay inside the old file; never a read
        // of nothing (which would loop) whatever a change to that check does.
        if (position >= oldSize_) return DecodeStatus::kOldRangeOutside;
        const std::size_t n = Smaller(oldSize_ - position, oldCapacity_);
        if (!io_.readOld(position, old_, n)) return DecodeStatus::kOldReadFailed;
        oldStart_ = position;
        oldLen_ = n;
      }
      if (newLen_ == newCapacity_) {
        const DecodeStatus status = Flush();
        if (status != DecodeStatus::kOk) return status;
      }
      while (runZeros_ == 0 && runStored_ == 0) {
        // The runs were checked to fill the block's diff: never past their end.
        std::uint64_t zeros = 0;
        std::uint64_t stored = 0;
        if (!ReadVarint(zeroCursor_, zeroEnd_, zeros) || !ReadVarint(sizeCursor_, sizeEnd_, stored)) {
          return DecodeStatus::kDiffMalformed;
        }
        // Checked with the block: both within its diff, below 2^32.
        runZeros_ = static_cast<std::uint32_t>(zeros);
        runStored_ = static_cast<std::uint32_t>(stored);
        runCarry_ = 0;
        spanFresh_ = true;
      }
      if (runZeros_ == 0 && spanFresh_) {
        const DecodeStatus status = StartSpan(position);
        if (status != DecodeStatus::kOk) return status;
      }
      std::size_t n = Smaller(oldStart_ + oldLen_ - position, newCapacity_ - newLen_);
      n = Smaller(size, n);
      const std::uint8_t* from = old_ + (position - oldStart_);
      std::uint8_t* to = new_ + newLen_;
      if (runZeros_ > 0) {
        n = Smaller(runZeros_, n);
        std::memcpy(to, from, n);
        runZeros_ -= n;
      } else {
        n = Smaller(runStored_, n);
        unsigned carry = runCarry_;
        for (std::size_t i = 0; i < n; ++i) {
          const unsigned sum = from[i] + spanSource_[i] + carry;
          to[i] = static_cast<std::uint8_t>(sum);
          carry = sum >> 8;
        }
        runCarry_ = carry;
        spanCursor_ += n;
        spanSource_ += n;
        runStored_ -= n;
      }
      newLen_ += n;
      position += n;
      size -= n;
    }
    return DecodeStatus::kOk;
  }

  // At a span's first byte: the old word there keys the table of the last
  // spans; a short span of zeros stands for the table's, and the span made
  // becomes the table's.
  DecodeStatus StartSpan(std::uint32_t position) {
    spanFresh_ = false;
    std::uint8_t word[4] = {0, 0, 0, 0};
    const std::size_t available = Smaller(oldSize_ - position, 4);
    if (position >= oldStart_ && position + available <= oldStart_ + oldLen_) {
      std::memcpy(word, old_ + (position - oldStart_), available);
    } else if (!io_.readOld(position, word, available)) {
      return DecodeStatus::kOldReadFailed;
    }
    std::uint8_t* const last = spanTable_ + 4 * SpanKey(word, available);
    bool zeros = runStored_ <= kMaxPredictedSpan;
    for (std::size_t i = 0; zeros && i < runStored_; ++i) zeros = spanCursor_[i] == 0;
    if (zeros) std::memcpy(predicted_, last, 4);
    spanSource_ = zeros ? predicted_ : spanCursor_;
    std::memset(last, 0, 4);
    std::memcpy(last, spanSource_, Smaller(runStored_, 4));
    return DecodeStatus::kOk;
  }

  DecodeStatus Literal(std::size_t size) {
    while (size > 0) {
      if (newLen_ == newCapacity_) {
        const DecodeStatus status = Flush();
        if (status != DecodeStatus::kOk) return status;
      }
      const std::size_t n = size < newCapacity_ - newLen_ ? size : newCapacity_ - newLen_;
      const DecodeStatus status = ReadExact(new_ + newLen_, n);
      if (status != DecodeStatus::kOk) return status;
      newLen_ += n;
      size -= n;
    }
    return DecodeStatus::kOk;
  }

  DecodeStatus Flush() {
    if (newLen_ == 0) return DecodeStatus::kOk;
    sha_.Add(new_, newLen_);
    if (!io_.writeNew(new_, newLen_)) return DecodeStatus::kWriteFailed;
    result_.newBytesWritten += newLen_;
    newLen_ = 0;
    return DecodeStatus::kOk;
  }

  const DecodeExpectations& expect_;
  const DecodeIo& io_;
  DecodeResult& result_;
  Header header_;
  Sha256 sha_;

  std::uint8_t* control_;
  std::uint8_t* diff_;
  std::uint8_t* old_;
  std::size_t oldCapacity_;
  std::uint32_t oldSize_ = 0;  // the header's, once checked
  std::uint32_t oldStart_ = 0;
  std::size_t oldLen_ = 0;
  std::uint8_t* new_;
  std::size_t newCapacity_;
  std::size_t newLen_ = 0;
  std::uint8_t* read_;
  std::size_t readCapacity_;
  std::size_t readPos_ = 0;
  std::size_t readLen_ = 0;
  bool ended_ = false;

  // The block's diff: the next zero count, span size and span byte.
  const std::uint8_t* zeroCursor_ = nullptr;
  const std::uint8_t* zeroEnd_ = nullptr;
  const std::uint8_t* sizeCursor_ = nullptr;
  const std::uint8_t* sizeEnd_ = nullptr;
  const std::uint8_t* spanCursor_ = nullptr;
  std::uint32_t runZeros_ = 0;
  std::uint32_t runStored_ = 0;
  unsigned runCarry_ = 0;  // the carry into the next stored byte of this run
  bool spanFresh_ = false;                   // this run's span has not begun
  const std::uint8_t* spanSource_ = nullptr;  // the bytes added: the stored ones or predicted_
  std::uint8_t predicted_[4] = {0, 0, 0, 0};
  std::uint8_t* spanTable_;

  std::uint32_t oldPosition_ = 0;
  std::uint64_t made_ = 0;
  std::uint64_t controlSum_ = 0;
  std::uint64_t diffSum_ = 0;
  std::uint64_t extraSum_ = 0;
};

}  // namespace

DecodeStatus ReadDeltaHeader(const std::uint8_t* bytes, std::size_t size, Header& header) {
  if (size < kHeaderBytes) return DecodeStatus::kHeaderCutShort;
  if (!ReadHeader(bytes, header)) return DecodeStatus::kNotADelta;
  if (header.version != kVersion || header.flags != 0) return DecodeStatus::kUnsupportedVersion;
  if (header.oldSize > kMaxOldBytes) return DecodeStatus::kOldTooLarge;
  if (header.newSize > kMaxNewBytes) return DecodeStatus::kNewTooLarge;
  return DecodeStatus::kOk;
}

DecodeResult DecodeDelta(const DecodeExpectations& expect, const DecodeIo& io, Span<std::uint8_t> scratch) {
  DecodeResult result;
  if (scratch.size() < kDecoderMinScratchBytes) {
    result.status = DecodeStatus::kScratchTooSmall;
    return result;
  }
  Decoder decoder(expect, io, scratch, result);
  result.status = decoder.Run();
  return result;
}

}  // namespace delta
