#include "archiver/lzh/archive.h"

#include "archiver/lzh/crc16.h"
#include "archiver/lzh/error_text.h"
#include "archiver/lzh/lh5_block.h"
#include "archiver/lzh/lh5_encoder.h"

namespace lzh {

namespace {

constexpr std::size_t kReadChunk = 1u << 16;

// Passes bytes on until they would reach the limit, then refuses: the
// compressed data is then no smaller than the original and is given up early.
class LimitedSink final : public ByteSink {
 public:
  LimitedSink(ByteSink& out, std::uint64_t limit) : out_(out), limit_(limit) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    // Accepted writes keep written_ below limit_, so the difference does not wrap as long as the
    // limit is not zero. With a limit of 100 and 90 written, 9 bytes pass and 10 are refused.
    if (size >= limit_ - written_) {
      // Tells the caller that this refusal is no write error. It stays set, so output that still
      // passes afterwards is discarded as well.
      reachedLimit = true;
      return false;
    }
    if (!out_.Write(data, size)) return false;
    written_ += size;
    return true;
  }
  bool reachedLimit = false;

 private:
  ByteSink& out_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
};

// The stored pass after a compression that did not pay: the first pass has
// already shown the whole file done, so the progress stays there (still asked,
// so a cancel still works) instead of running back from zero.
class ProgressHeldAtEnd final : public Progress {
 public:
  explicit ProgressHeldAtEnd(Progress* inner) : inner_(inner) {}
  // inner_ is used unchecked: this wrapper may only be handed on when there is a progress to ask.
  bool Report(std::uint64_t, std::uint64_t total) override { return inner_->Report(total, total); }

 private:
  Progress* inner_;
};

// Reads the whole source in chunks, handing each to consume; counts the bytes
// and their CRC and asks the progress between chunks.
template <typename Consume>
ArchiveStatus ReadAll(ByteSource& data, std::uint64_t expected, Progress* progress, std::uint64_t& size,
                      std::uint16_t& crc, std::string& error, Consume consume) {
  std::vector<std::uint8_t> chunk(kReadChunk);
  size = 0;
  crc = 0;
  for (;;) {
    // Asked before each read, so a cancel works before the first byte and even with an empty
    // source.
    if (progress && !progress->Report(size, expected)) {
      error = kErrorCancelled;
      return ArchiveStatus::kCancelled;
    }
    const std::size_t got = data.Read(chunk.data(), chunk.size());
    if (got == 0) break;
    size += got;
    // Counts what was really read, since a file can have grown after its size was taken.
    if (size >= kMaxEntrySize) {
      error = kErrorTooLarge;
      return ArchiveStatus::kTooLarge;
    }
    crc = UpdateCrc16(crc, chunk.data(), got);
    const ArchiveStatus status = consume(chunk.data(), got);
    if (status != ArchiveStatus::kOk) return status;
    // A short read is the end or a failure. Its bytes have been consumed already, and Failed()
    // below decides which it was.
    if (got < chunk.size()) break;
  }
  if (data.Failed()) {
    error = kErrorReadFailed;
    return ArchiveStatus::kReadFailed;
  }
  return ArchiveStatus::kOk;
}

// -lh7- for a file larger than lh5's window of 8 KiB, where its 64 KiB window
// can reach further back; -lh5- for the others, which lh7 cannot shrink more
// (it would only spend a bit more per block on its wider position table).
LzhMethod MethodFor(std::uint64_t size) { return size > kLh5Window ? LzhMethod::kLh7 : LzhMethod::kLh5; }

ArchiveStatus WriteEntryData(EntryHeader& header, const NewEntry& entry, ByteSource& data, SeekableSink& out,
                             std::uint64_t dataStart, Progress* progress, std::string& error) {
  std::uint64_t size = 0;
  std::uint16_t crc = 0;
  bool store = entry.size == 0;
  if (!store) {
    LimitedSink limited(out, entry.size);
    Lh5Encoder encoder(limited, MethodFor(entry.size));
    ArchiveStatus status = ReadAll(data, entry.size, progress, size, crc, error,
                                   [&](const std::uint8_t* bytes, std::size_t count) {
                                     if (encoder.Write(bytes, count) || limited.reachedLimit) return ArchiveStatus::kOk;
                                     error = kErrorWriteFailed;
                                     return ArchiveStatus::kWriteFailed;
                                   });
    if (status != ArchiveStatus::kOk) return status;
    if (!limited.reachedLimit && !encoder.Finish()) {
      if (!limited.reachedLimit) {
        error = kErrorWriteFailed;
        return ArchiveStatus::kWriteFailed;
      }
    }
    store = limited.reachedLimit || size == 0;
    header.packedSize = encoder.PackedSize();
  }
  if (store) {
    if (!out.Truncate(dataStart)) {
      error = kErrorWriteFailed;
      return ArchiveStatus::kWriteFailed;
    }
    if (!data.Rewind()) {
      error = kErrorNotReadAgain;
      return ArchiveStatus::kReadFailed;
    }
    const std::uint16_t firstCrc = crc;
    const std::uint64_t firstSize = size;
    const bool firstPassDone = entry.size != 0;
    ProgressHeldAtEnd held(progress);
    Progress* storedProgress = firstPassDone && progress ? &held : progress;
    ArchiveStatus status = ReadAll(data, entry.size, storedProgress, size, crc, error,
                                   [&](const std::uint8_t* bytes, std::size_t count) {
                                     if (out.Write(bytes, count)) return ArchiveStatus::kOk;
                                     error = kErrorWriteFailed;
                                     return ArchiveStatus::kWriteFailed;
                                   });
    if (status != ArchiveStatus::kOk) return status;
    if (firstPassDone && (size != firstSize || crc != firstCrc)) {
      error = kErrorChangedWhileRead;
      return ArchiveStatus::kReadFailed;
    }
    header.method = MethodName('0');
    header.packedSize = size;
  }
  header.originalSize = size;
  header.crc = crc;
  return ArchiveStatus::kOk;
}

}  // namespace

ArchiveStatus WriteEntry(const NewEntry& entry, ByteSource& data, SeekableSink& out, Progress* progress,
                         EntryHeader* written, std::string& error) {
  error.clear();
  if (entry.size >= kMaxEntrySize) {
    error = kErrorTooLarge;
    return ArchiveStatus::kTooLarge;
  }
  EntryHeader header;
  header.method = MethodName(MethodFor(entry.size) == LzhMethod::kLh7 ? '7' : '5');
  header.level = 2;
  header.osId = 'w';
  header.name = entry.name;
  header.attributes = entry.attributes;
  header.originalSize = entry.size;
  header.hasWindowsTimes = true;
  header.creationTime = entry.creationTime;
  header.lastWriteTime = entry.lastWriteTime;
  header.lastAccessTime = entry.lastAccessTime;
  header.unixTime = UnixTimeOfFileTime(entry.lastWriteTime);

  // The header goes first with placeholder sizes and CRC; its length does not
  // depend on them, so it is patched in place afterwards.
  const std::uint64_t start = out.Position();
  const std::vector<std::uint8_t> placeholder = FormatLevel2Header(header);
  if (placeholder.empty()) {
    error = kErrorNameTooLong;
    return ArchiveStatus::kWriteFailed;
  }
  ArchiveStatus status = ArchiveStatus::kOk;
  if (!out.Write(placeholder.data(), placeholder.size())) {
    error = kErrorWriteFailed;
    status = ArchiveStatus::kWriteFailed;
  } else {
    status = WriteEntryData(header, entry, data, out, start + placeholder.size(), progress, error);
  }
  if (status == ArchiveStatus::kOk) {
    const std::vector<std::uint8_t> final = FormatLevel2Header(header);
    if (final.size() != placeholder.size() || !out.Overwrite(start, final.data(), final.size())) {
      error = kErrorWriteFailed;
      status = ArchiveStatus::kWriteFailed;
    }
  }
  if (status != ArchiveStatus::kOk) {
    out.Truncate(start);  // the sink ends where it did
    return status;
  }
  if (written) *written = header;
  return ArchiveStatus::kOk;
}

bool WriteEndMark(ByteSink& out) {
  const std::uint8_t zero = 0;
  return out.Write(&zero, 1);
}

}  // namespace lzh
