#include "archiver/lzh/archive.h"

#include <array>

#include "archiver/lzh/decoder.h"

namespace lzh {

namespace {

constexpr std::size_t kCopyChunk = 1u << 16;

// Copies count bytes from in to out (out may be null: the bytes are read and
// forgotten).
ArchiveStatus CopyBytes(ByteSource& in, std::uint64_t count, ByteSink* out, std::string& error) {
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(count < kCopyChunk ? count : kCopyChunk));
  while (count != 0) {
    const std::size_t want = count < chunk.size() ? static_cast<std::size_t>(count) : chunk.size();
    const std::size_t got = in.Read(chunk.data(), want);
    if (got != want) {
      error = in.Failed() ? "read failed" : "entry data cut short";
      return in.Failed() ? ArchiveStatus::kReadFailed : ArchiveStatus::kDamaged;
    }
    if (out && !out->Write(chunk.data(), got)) {
      error = "write failed";
      return ArchiveStatus::kWriteFailed;
    }
    count -= got;
  }
  return ArchiveStatus::kOk;
}

}  // namespace

ArchiveStatus ArchiveReader::Next(EntryHeader& header) {
  std::string why;
  const HeaderStatus status = ReadEntryHeader(in_, header_, raw_, why);
  const bool first = first_;
  first_ = false;
  if (status == HeaderStatus::kEnd) {
    // Nothing at all, not even an end mark, is no archive.
    if (first && raw_.empty()) {
      error_ = "empty file";
      return ArchiveStatus::kNotLzh;
    }
    return ArchiveStatus::kEnd;
  }
  if (status == HeaderStatus::kBad) {
    if (in_.Failed()) {
      error_ = "read failed";
      return ArchiveStatus::kReadFailed;
    }
    error_ = why;
    return first ? ArchiveStatus::kNotLzh : ArchiveStatus::kDamaged;
  }
  header = header_;
  return ArchiveStatus::kOk;
}

ArchiveStatus ArchiveReader::CopyRaw(ByteSink& out) {
  if (!out.Write(raw_.data(), raw_.size())) {
    error_ = "write failed";
    return ArchiveStatus::kWriteFailed;
  }
  return CopyBytes(in_, header_.packedSize, &out, error_);
}

ArchiveStatus ArchiveReader::Extract(ByteSink& out) {
  switch (DecodeEntryData(header_.method, in_, header_.packedSize, header_.originalSize, header_.crc, out)) {
    case DecodeStatus::kOk:
      return ArchiveStatus::kOk;
    case DecodeStatus::kUnsupportedMethod:
      error_ = "unsupported method " + header_.method;
      return ArchiveStatus::kUnsupported;
    case DecodeStatus::kDamaged:
      error_ = "damaged data or CRC mismatch";
      return ArchiveStatus::kDamaged;
    case DecodeStatus::kReadFailed:
      error_ = "read failed";
      return ArchiveStatus::kReadFailed;
    case DecodeStatus::kWriteFailed:
      error_ = "write failed";
      return ArchiveStatus::kWriteFailed;
  }
  return ArchiveStatus::kDamaged;
}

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
    if (entryNames) entryNames->push_back(header.name);
    if (header.IsDirectory()) {
      status = header.packedSize == 0 ? reader.Skip() : ArchiveStatus::kDamaged;
    } else {
      NullSink sink;
      status = reader.Extract(sink);
    }
    if (status != ArchiveStatus::kOk) {
      error = (reader.Error().empty() ? std::string("directory entry with data") : reader.Error()) + ": " + header.name;
      return status;
    }
  }
}

}  // namespace lzh
