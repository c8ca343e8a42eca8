/*
 * Walks an archive from front to back on one shared source. Next parses a header and keeps it with
 * its raw bytes; CopyRaw, Extract or Skip then consumes the packed data behind it, which puts the
 * source on the next header, so a step left out or repeated makes Next read at the wrong place.
 * CheckArchive drives that loop to the end and decodes file entries into a sink that keeps
 * nothing.
 */
#include "archiver/lzh/archive.h"

#include <array>

#include "archiver/lzh/decoder.h"
#include "archiver/lzh/error_text.h"
#include "common/path_text.h"

namespace lzh {

namespace {

constexpr std::size_t kCopyChunk = 1u << 16;

// Copies count bytes from in to out (out may be null: the bytes are read and
// forgotten).
ArchiveStatus CopyBytes(ByteSource& in, std::uint64_t count, ByteSink* out, std::string& error) {
  // A small entry gets a buffer of its own size, a larger one goes in pieces: 150,000 bytes are
  // read as 65,536, 65,536 and 18,928.
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(count < kCopyChunk ? count : kCopyChunk));
  while (count != 0) {
    const std::size_t want = count < chunk.size() ? static_cast<std::size_t>(count) : chunk.size();
    const std::size_t got = in.Read(chunk.data(), want);
    // The header promised these bytes, so a source that merely ends means a damaged archive;
    // Failed() tells that from a read error.
    if (got != want) {
      SetErrorText(error, in.Failed() ? kErrorReadFailed : kErrorDataCutShort);
      return in.Failed() ? ArchiveStatus::kReadFailed : ArchiveStatus::kDamaged;
    }
    if (out && !out->Write(chunk.data(), got)) {
      SetErrorText(error, kErrorWriteFailed);
      return ArchiveStatus::kWriteFailed;
    }
    count -= got;
  }
  return ArchiveStatus::kOk;
}

// Passes the decoded bytes on, and asks the source after every mebibyte
// whether to go on.
class PacedSink final : public ByteSink {
 public:
  PacedSink(ByteSink& out, ByteSource& in) : out_(out), in_(in) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    // A sink that fails returns before the source is asked, so its failure is not taken for a
    // cancel.
    if (!out_.Write(data, size)) return false;
    sinceAsked_ += size;
    if (sinceAsked_ < kAskEvery) return true;
    sinceAsked_ = 0;
    stopped_ = !in_.KeepGoing();
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  static constexpr std::uint64_t kAskEvery = 1u << 20;
  ByteSink& out_;
  ByteSource& in_;
  std::uint64_t sinceAsked_ = 0;
  bool stopped_ = false;
};

}  // namespace

ArchiveStatus ArchiveReader::Next(EntryHeader& header) {
  std::string why;
  const HeaderStatus status = ReadEntryHeader(in_, header_, raw_, why);
  const bool first = first_;
  // Cleared before any return, so only the first call can answer kNotLzh.
  first_ = false;
  if (status == HeaderStatus::kEnd) {
    if (!first) return ArchiveStatus::kEnd;
    // Nothing at all, not even an end mark, is no archive.
    if (raw_.empty()) {
      SetErrorText(error_, kErrorEmptyFile);
      return ArchiveStatus::kNotLzh;
    }
    // An archive without entries is its end mark alone; a zero byte with
    // more after it is some other file that happens to begin with one.
    std::uint8_t more = 0;
    if (in_.Read(&more, 1) != 0) {
      SetErrorText(error_, kErrorNotLzh);
      return ArchiveStatus::kNotLzh;
    }
    // Getting no byte may also be a read error, which must not pass for an archive without
    // entries.
    if (in_.Failed()) {
      SetErrorText(error_, kErrorReadFailed);
      return ArchiveStatus::kReadFailed;
    }
    return ArchiveStatus::kEnd;
  }
  if (status == HeaderStatus::kBad) {
    // A source that fails can also leave a header incomplete, so the read error takes precedence
    // over kBad.
    if (in_.Failed()) {
      SetErrorText(error_, kErrorReadFailed);
      return ArchiveStatus::kReadFailed;
    }
#ifndef LZH_WITHOUT_ERROR_TEXTS
    error_ = why;
#endif
    return first ? ArchiveStatus::kNotLzh : ArchiveStatus::kDamaged;
  }
  header = header_;
  return ArchiveStatus::kOk;
}

ArchiveStatus ArchiveReader::CopyRaw(ByteSink& out) {
  if (!out.Write(raw_.data(), raw_.size())) {
    SetErrorText(error_, kErrorWriteFailed);
    return ArchiveStatus::kWriteFailed;
  }
  return CopyBytes(in_, header_.packedSize, &out, error_);
}

ArchiveStatus ArchiveReader::Extract(ByteSink& out) {
  PacedSink paced(out, in_);
  const DecodeStatus status = DecodeEntryData(header_.method, in_, header_.packedSize, header_.originalSize,
                                              header_.crc, paced);
  // A cancel reaches the decoder as a refused write, so it has to be looked for before the status
  // is translated.
  if (paced.Stopped()) {
    SetErrorText(error_, kErrorCancelled);
    return ArchiveStatus::kCancelled;
  }
  switch (status) {
    case DecodeStatus::kOk:
      return ArchiveStatus::kOk;
    case DecodeStatus::kUnsupportedMethod:
#ifndef LZH_WITHOUT_ERROR_TEXTS
      error_ = kErrorMethod + header_.method;
#endif
      return ArchiveStatus::kUnsupported;
    case DecodeStatus::kDamaged:
      SetErrorText(error_, kErrorDataDamaged);
      return ArchiveStatus::kDamaged;
    case DecodeStatus::kReadFailed:
      SetErrorText(error_, kErrorReadFailed);
      return ArchiveStatus::kReadFailed;
    case DecodeStatus::kWriteFailed:
      SetErrorText(error_, kErrorWriteFailed);
      return ArchiveStatus::kWriteFailed;
  }
  return ArchiveStatus::kDamaged;
}

// A source cannot seek, so the data is read through, and an entry that is cut short is noticed
// here too.
ArchiveStatus ArchiveReader::Skip() { return CopyBytes(in_, header_.packedSize, nullptr, error_); }

ArchiveStatus CheckArchive(ByteSource& in, std::string& error, std::vector<std::string>* entryNames) {
  ArchiveReader reader(in);
  EntryHeader header;
  for (;;) {
    ArchiveStatus status = reader.Next(header);
    if (status == ArchiveStatus::kEnd) return ArchiveStatus::kOk;
    if (status != ArchiveStatus::kOk) {
      error = reader.Error();
      return status;
    }
    // Noted before the data is checked, so an entry whose data fails is still in the list.
    if (entryNames) entryNames->push_back(header.name);
    if (header.IsDirectory()) {
      // A folder with data is refused without calling the reader, whose error text is then still
      // empty; that picks the folder text below.
      status = header.packedSize == 0 ? reader.Skip() : ArchiveStatus::kDamaged;
    } else {
      NullSink sink;
      status = reader.Extract(sink);
    }
    if (status != ArchiveStatus::kOk) {
      error = (reader.Error().empty() ? std::string(kErrorFolderWithData) : reader.Error()) + ": " + header.name;
      return status;
    }
  }
}

bool SameEntryName(std::string_view a, std::string_view b) {
  // Folding never changes a length, and equal lengths keep b[i + 1] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    // Looking at x alone is enough, since a lead byte is no ASCII letter and matches only itself.
    // One at the very end has no trail byte and is compared as a single byte.
    if (IsLeadByte932(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;  // both bytes exactly
      ++i;
      continue;
    }
    const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
    const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
    if (lx != ly) return false;
  }
  return true;
}

}  // namespace lzh
