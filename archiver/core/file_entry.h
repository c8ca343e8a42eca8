// One file as an archive entry: the header made from the file's metadata, and
// the write of the entry with its outcome as Unlha reports it. The DLL's add
// and the command-line package build both go through these, so the same file
// gives the same entry bytes on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archiver/core/report_text.h"
#include "archiver/core/unlha_result.h"
#include "archiver/lzh/archive.h"

// The file attributes as Windows keeps them (FILE_ATTRIBUTE_*).
enum FileAttributeBits : std::uint32_t {
  kAttributeReadOnly = 0x01,
  kAttributeHidden = 0x02,
  kAttributeSystem = 0x04,
  kAttributeDirectory = 0x10,
  kAttributeArchive = 0x20,
};

// What the header is made from: the file's size, attributes and last-write
// time (a FILETIME value: 100 ns since 1601, UTC).
struct FileFacts {
  std::uint64_t size = 0;
  std::uint32_t attributes = kAttributeArchive;
  std::uint64_t lastWriteTime = 0;
};

// The entry for a file stored under `name`: the read-only, hidden, system and
// archive bits, and the last-write time in all three time fields. Reading a
// file changes its access time, so an entry carrying it would differ each
// time the same file is packed. Fails (detail says why) for a folder, a
// file of 4 GiB or more, or an empty name.
UnlhaResult NewEntryOfFile(std::string_view name, const FileFacts& facts, lzh::NewEntry& entry, std::string& detail);

// Writes the entry's header and data at the sink's end (lzh::WriteEntry) and
// tells the outcome as Unlha does: kFileUnreadable (the data could not be
// read), kTooLarge, kNotWritable (the sink refused a write; the caller knows
// the sink's own error), kCancelled. On kOk `added` receives what the report
// of the add says about the entry (method and sizes).
UnlhaResult WriteFileEntry(const lzh::NewEntry& entry, lzh::ByteSource& data, lzh::SeekableSink& out,
                           lzh::Progress* progress, AddedEntry& added, std::string& detail);
