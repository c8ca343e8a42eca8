#include "archiver/core/file_entry.h"

UnlhaResult NewEntryOfFile(std::string_view name, const FileFacts& facts, lzh::NewEntry& entry, std::string& detail) {
  if (name.empty()) {
    detail = "ファイルの名前がありません";
    return UnlhaResult::kFileUnreadable;
  }
  if (facts.attributes & kAttributeDirectory) {
    detail = "フォルダは追加できません";
    return UnlhaResult::kFileUnreadable;
  }
  if (facts.size >= lzh::kMaxEntrySize) {
    detail = std::to_string(facts.size) + " バイト";
    return UnlhaResult::kTooLarge;
  }
  entry = lzh::NewEntry();
  entry.name = std::string(name);
  entry.size = facts.size;
  // One byte is enough, as the four bits kept lie below 0x40: attributes 0x2021 become 0x21.
  entry.attributes = static_cast<std::uint8_t>(
      facts.attributes & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive));
  entry.creationTime = entry.lastWriteTime = entry.lastAccessTime = facts.lastWriteTime;
  return UnlhaResult::kOk;
}

UnlhaResult WriteFileEntry(const lzh::NewEntry& entry, lzh::ByteSource& data, lzh::SeekableSink& out,
                           lzh::Progress* progress, AddedEntry& added, std::string& detail) {
  lzh::EntryHeader written;
  const lzh::ArchiveStatus status = lzh::WriteEntry(entry, data, out, progress, &written, detail);
  switch (status) {
    case lzh::ArchiveStatus::kOk: break;
    case lzh::ArchiveStatus::kCancelled: return UnlhaResult::kCancelled;
    case lzh::ArchiveStatus::kTooLarge: return UnlhaResult::kTooLarge;
    case lzh::ArchiveStatus::kWriteFailed: return UnlhaResult::kNotWritable;
    // A status without a case of its own is put down to the file being added.
    default: return UnlhaResult::kFileUnreadable;
  }
  added.name = written.name;
  added.method = written.method;
  added.originalSize = written.originalSize;
  added.packedSize = written.packedSize;
  return UnlhaResult::kOk;
}
