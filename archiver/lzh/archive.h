// Archives: entry by entry reading, checking and extracting, and the writer of
// new entries. Used by the DLL (add, convert) and the self-extracting stub.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/lzh/byte_stream.h"
#include "archiver/lzh/entry_header.h"

namespace lzh {

enum class ArchiveStatus {
  kOk,
  kEnd,          // no more entries
  kNotLzh,       // the first header is no LZH header
  kDamaged,      // a later header, the data or a CRC is wrong
  kReadFailed,
  kWriteFailed,
  kCancelled,
  kTooLarge,     // an input of 4 GiB or more
  kUnsupported,  // a method we cannot decode
};

// Asked now and then while an entry is written; false cancels.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual bool Report(std::uint64_t done, std::uint64_t total) = 0;
};

// Reads entry after entry from a source positioned on the first header.
// After each Next() that gave kOk, exactly one of CopyRaw, Extract or Skip.
class ArchiveReader {
 public:
  explicit ArchiveReader(ByteSource& in) : in_(in) {}
  ArchiveStatus Next(EntryHeader& header);
  // The header's bytes and the packed data, exactly as stored.
  ArchiveStatus CopyRaw(ByteSink& out);
  // The original bytes, CRC checked (kDamaged on a mismatch).
  ArchiveStatus Extract(ByteSink& out);
  ArchiveStatus Skip();
  const std::string& Error() const { return error_; }  // why the last call failed

 private:
  ByteSource& in_;
  EntryHeader header_;
  std::vector<std::uint8_t> raw_;
  bool first_ = true;
  std::string error_;
};

// Decodes every entry of the archive (all headers and CRCs). entryNames, when
// given, receives the names in archive order.
ArchiveStatus CheckArchive(ByteSource& in, std::string& error, std::vector<std::string>* entryNames = nullptr);

// What a new entry is made from: its name and the file's times and attributes.
struct NewEntry {
  std::string name;  // bare name, code page 932 bytes
  std::uint8_t attributes = 0x20;
  std::uint64_t size = 0;
  std::uint64_t creationTime = 0;  // FILETIME values
  std::uint64_t lastWriteTime = 0;
  std::uint64_t lastAccessTime = 0;
};

// Writes one entry (a level-2 header and the data) at the sink's end: -lh5-,
// or -lh0- when compressing does not make the data smaller (the sink is cut
// back and the source rewound). written receives the header as stored.
ArchiveStatus WriteEntry(const NewEntry& entry, ByteSource& data, SeekableSink& out, Progress* progress,
                         EntryHeader* written, std::string& error);

// The end mark after the last entry: one zero byte.
bool WriteEndMark(ByteSink& out);

// Names compared as the archive compares them: ASCII letters without regard
// to case, every other byte as it is; the trail byte of a code page 932
// double-byte character is never folded (0x83 0x41 and 0x83 0x61 differ).
bool SameEntryName(std::string_view a, std::string_view b);

}  // namespace lzh
