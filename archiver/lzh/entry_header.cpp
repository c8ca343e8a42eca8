#include "archiver/lzh/entry_header.h"

#include <cstring>

#include "archiver/lzh/crc16.h"
#include "archiver/lzh/error_text.h"
#include "common/file_time.h"
#include "common/path_text.h"

namespace lzh {

namespace {

// No header is larger than this (a level-2 header's length field is 16-bit;
// level-1 chains are held to the same bound so memory stays small).
constexpr std::size_t kMaxHeaderBytes = 0xFFFF;
// How far a level-2 record chain may run past the header's stated length.
constexpr std::size_t kLevel2ChainSlack = 2;

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}
void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v & 0xFFFF);
  PutLe16(p + 2, v >> 16);
}
void PutLe64(std::uint8_t* p, std::uint64_t v) {
  PutLe32(p, static_cast<std::uint32_t>(v));
  PutLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Appends count more bytes of the header from the source; false when the
// data ends first.
bool ReadMore(ByteSource& in, std::vector<std::uint8_t>& raw, std::size_t count) {
  const std::size_t start = raw.size();
  raw.resize(start + count);
  return in.Read(raw.data() + start, count) == count;
}

// Level 0 and 1 paths, and level-2 folder records, separate folders with
// "\", "/" or 0xFF. None of these can be a code page 932 trail byte except
// "\", which the path helpers read double-byte aware.
std::string PathWithBackslashes(const std::uint8_t* data, std::size_t size) {
  std::string path(reinterpret_cast<const char*>(data), size);
  for (char& c : path) {
    if (c == '/' || static_cast<unsigned char>(c) == 0xFF) c = '\\';
  }
  return path;
}

std::string FolderWithoutTrailingBackslash(std::string folder) {
  while (EndsWithBackslash(folder)) folder.pop_back();
  return folder;
}

struct ExtendedState {
  bool hasHeaderCrc = false;
  std::size_t headerCrcOffset = 0;  // where the CRC's two bytes lie in raw
  bool hasLargeSizes = false;
};

// Reads one extended record (type byte first, next-size field excluded).
bool ReadExtendedRecord(const std::uint8_t* data, std::size_t size, std::size_t offsetInRaw, EntryHeader& header,
                        ExtendedState& state, std::string& error) {
  const std::uint8_t type = data[0];
  const std::uint8_t* body = data + 1;
  const std::size_t length = size - 1;
  switch (type) {
    case 0x00:
      if (length < 2) break;
      state.hasHeaderCrc = true;
      state.headerCrcOffset = offsetInRaw + 1;
      return true;
    case 0x01:
      header.name.assign(reinterpret_cast<const char*>(body), length);
      return true;
    case 0x02:
      header.folder = FolderWithoutTrailingBackslash(PathWithBackslashes(body, length));
      return true;
    case 0x40:
      if (length < 2) break;
      header.attributes = body[0];
      return true;
    case 0x41:
      if (length < 24) break;
      header.hasWindowsTimes = true;
      header.creationTime = Le64(body);
      header.lastWriteTime = Le64(body + 8);
      header.lastAccessTime = Le64(body + 16);
      return true;
    case 0x42:
      if (length < 16) break;
      state.hasLargeSizes = true;
      header.packedSize = Le64(body);
      header.originalSize = Le64(body + 8);
      return true;
    case 0x50:
      if (length < 2) break;
      header.hasUnixSymlink = (Le16(body) & 0xF000) == 0xA000;
      return true;
    case 0x54:
      if (length < 4) break;
      header.unixTime = Le32(body);
      return true;
    default:
      return true;  // records we do not use are skipped
  }
  SetErrorText(error, kErrorRecordTooShort);
  return false;
}

void SplitLevel01Path(const std::uint8_t* data, std::size_t size, EntryHeader& header) {
  // Some writers (Amiga ones) put a comment after the name, behind a zero
  // byte: it is no part of the name.
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      size = i;
      break;
    }
  }
  const std::string path = PathWithBackslashes(data, size);
  header.name = std::string(NameOfPath(path));
  header.folder = FolderWithoutTrailingBackslash(std::string(FolderOfPath(path)));
}

// The 0x00 record's CRC covers the whole header, records included, with its
// own two bytes taken as zero.
bool HeaderCrcMatches(const std::vector<std::uint8_t>& raw, std::size_t crcOffset) {
  const std::uint8_t zeros[2] = {0, 0};
  std::uint16_t crc = UpdateCrc16(0, raw.data(), crcOffset);
  crc = UpdateCrc16(crc, zeros, 2);
  crc = UpdateCrc16(crc, raw.data() + crcOffset + 2, raw.size() - crcOffset - 2);
  return crc == Le16(&raw[crcOffset]);
}

HeaderStatus Bad(std::string& error, const char* why) {
  SetErrorText(error, why);
  return HeaderStatus::kBad;
}

}  // namespace

HeaderStatus ReadEntryHeader(ByteSource& in, EntryHeader& header, std::vector<std::uint8_t>& raw,
                             std::string& error) {
  header = EntryHeader();
  raw.clear();
  error.clear();
  std::uint8_t first = 0;
  if (in.Read(&first, 1) != 1) {
    if (in.Failed()) return Bad(error, kErrorReadFailed);
    return HeaderStatus::kEnd;
  }
  raw.push_back(first);
  if (first == 0) return HeaderStatus::kEnd;  // the end mark; raw holds it
  // Bytes 0 to 20 have one layout in every level: sizes, method, level.
  if (!ReadMore(in, raw, 20)) return Bad(error, in.Failed() ? kErrorReadFailed : kErrorHeaderCutShort);
  if (raw[2] != '-' || raw[6] != '-') return Bad(error, kErrorNotLzhHeader);
  header.method.assign(reinterpret_cast<const char*>(&raw[2]), 5);
  header.packedSize = Le32(&raw[7]);
  header.originalSize = Le32(&raw[11]);
  header.level = raw[20];

  ExtendedState state;
  if (header.level == 0 || header.level == 1) {
    const std::size_t baseSize = static_cast<std::size_t>(raw[0]) + 2;
    if (baseSize < 24) return Bad(error, kErrorHeaderTooShort);
    if (!ReadMore(in, raw, baseSize - raw.size())) return Bad(error, kErrorHeaderCutShort);
    unsigned sum = 0;
    for (std::size_t i = 2; i < baseSize; ++i) sum += raw[i];
    if ((sum & 0xFF) != raw[1]) return Bad(error, kErrorHeaderChecksum);
    header.dosTime = Le32(&raw[15]);
    header.attributes = raw[19];
    const std::size_t nameSize = raw[21];
    // Name, data CRC; level 1 adds the OS byte and the first record's size.
    const std::size_t needed = 22 + nameSize + 2 + (header.level == 1 ? 3 : 0);
    if (needed > baseSize) return Bad(error, kErrorNameBeyondHeader);
    SplitLevel01Path(&raw[22], nameSize, header);
    header.crc = Le16(&raw[22 + nameSize]);
    header.osId = header.level == 1 ? static_cast<char>(raw[baseSize - 3]) : (baseSize > 24 + nameSize ? static_cast<char>(raw[24 + nameSize]) : 'M');
    if (header.level == 0) return HeaderStatus::kEntry;

    // Level 1: records follow the base header and count in the packed size.
    std::size_t next = Le16(&raw[baseSize - 2]);
    std::uint64_t recordBytes = 0;
    while (next != 0) {
      if (next < 3) return Bad(error, kErrorRecordTooShort);
      if (raw.size() + next > kMaxHeaderBytes) return Bad(error, kErrorHeaderTooLong);
      const std::size_t at = raw.size();
      if (!ReadMore(in, raw, next)) return Bad(error, kErrorHeaderCutShort);
      if (!ReadExtendedRecord(&raw[at], next - 2, at, header, state, error)) return HeaderStatus::kBad;
      recordBytes += next;
      next = Le16(&raw[at + next - 2]);
    }
    if (!state.hasLargeSizes) {
      if (recordBytes > header.packedSize) return Bad(error, kErrorRecordsBeyondData);
      header.packedSize -= recordBytes;
    }
    if (state.hasHeaderCrc && !HeaderCrcMatches(raw, state.headerCrcOffset)) return Bad(error, kErrorHeaderCrc);
    return HeaderStatus::kEntry;
  }

  if (header.level != 2) return Bad(error, kErrorHeaderLevel);
  const std::size_t total = Le16(&raw[0]);
  if (total < 26) return Bad(error, kErrorHeaderTooShort);
  if (!ReadMore(in, raw, total - raw.size())) return Bad(error, kErrorHeaderCutShort);
  header.unixTime = Le32(&raw[15]);
  header.attributes = 0x20;
  header.crc = Le16(&raw[21]);
  header.osId = static_cast<char>(raw[23]);
  std::size_t at = 24;  // the next record's size field
  std::size_t next = Le16(&raw[at]);
  at += 2;
  while (next != 0) {
    if (next < 3) return Bad(error, kErrorRecordTooShort);
    if (next > total - at) {
      // An OS-9 archiver states a length two bytes short of its records: the
      // last record then ends past it, where the entry's data would start,
      // and the data follows the records. Taken when the chain ends there.
      const std::size_t past = at + next - total;
      if (past > kLevel2ChainSlack || total + past > kMaxHeaderBytes) return Bad(error, kErrorRecordBeyondHeader);
      if (!ReadMore(in, raw, past)) return Bad(error, kErrorHeaderCutShort);
      if (Le16(&raw[at + next - 2]) != 0) return Bad(error, kErrorRecordBeyondHeader);
    }
    if (!ReadExtendedRecord(&raw[at], next - 2, at, header, state, error)) return HeaderStatus::kBad;
    at += next;
    next = Le16(&raw[at - 2]);
  }
  // What follows the last record up to the total length is padding. The CRC
  // covers every byte read, a chain past the stated length included.
  if (state.hasHeaderCrc && !HeaderCrcMatches(raw, state.headerCrcOffset)) return Bad(error, kErrorHeaderCrc);
  return HeaderStatus::kEntry;
}

std::vector<std::uint8_t> FormatLevel2Header(const EntryHeader& header) {
  std::string folder;
  for (std::size_t i = 0; i < header.folder.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(header.folder[i]);
    if (IsLeadByte932(c) && i + 1 < header.folder.size()) {
      folder += header.folder[i];
      folder += header.folder[++i];
    } else {
      folder += c == '\\' ? '\xFF' : header.folder[i];
    }
  }
  if (!folder.empty()) folder += '\xFF';

  const std::size_t nameRecord = 3 + header.name.size();
  const std::size_t folderRecord = folder.empty() ? 0 : 3 + folder.size();
  const std::size_t timesRecord = header.hasWindowsTimes ? 27 : 0;
  std::size_t crcRecord = 5;
  std::size_t total = 26 + crcRecord + nameRecord + folderRecord + 5 + timesRecord;
  // A length whose low byte is 0 reads as the end mark in some readers: the
  // CRC record carries one more byte instead.
  if ((total & 0xFF) == 0) {
    ++crcRecord;
    ++total;
  }
  if (total > kMaxHeaderBytes) return {};

  std::vector<std::uint8_t> out(total, 0);
  std::uint8_t* p = out.data();
  PutLe16(p, static_cast<std::uint32_t>(total));
  std::memcpy(p + 2, header.method.data(), header.method.size() < 5 ? header.method.size() : 5);
  PutLe32(p + 7, static_cast<std::uint32_t>(header.packedSize));
  PutLe32(p + 11, static_cast<std::uint32_t>(header.originalSize));
  PutLe32(p + 15, header.hasWindowsTimes ? UnixTimeOfFileTime(header.lastWriteTime) : header.unixTime);
  p[19] = 0x20;
  p[20] = 2;
  PutLe16(p + 21, header.crc);
  p[23] = static_cast<std::uint8_t>(header.osId);
  std::size_t at = 24;
  auto beginRecord = [&](std::size_t size, std::uint8_t type) {
    PutLe16(p + at, static_cast<std::uint32_t>(size));  // previous next-size field
    at += 2;
    p[at] = type;
    return at + 1;
  };
  std::size_t body = beginRecord(crcRecord, 0x00);
  const std::size_t crcAt = body;
  at = body + crcRecord - 3;
  body = beginRecord(nameRecord, 0x01);
  if (!header.name.empty()) std::memcpy(p + body, header.name.data(), header.name.size());
  at = body + header.name.size();
  if (folderRecord != 0) {
    body = beginRecord(folderRecord, 0x02);
    std::memcpy(p + body, folder.data(), folder.size());
    at = body + folder.size();
  }
  body = beginRecord(5, 0x40);
  p[body] = header.attributes;
  at = body + 2;
  if (timesRecord != 0) {
    body = beginRecord(timesRecord, 0x41);
    PutLe64(p + body, header.creationTime);
    PutLe64(p + body + 8, header.lastWriteTime);
    PutLe64(p + body + 16, header.lastAccessTime);
    at = body + 24;
  }
  PutLe16(p + at, 0);  // no more records
  PutLe16(p + crcAt, UpdateCrc16(0, out.data(), out.size()));
  return out;
}

std::string MethodName(char id) {
  std::string name(5, '-');
  name[1] = 'l';
  name[2] = 'h';
  name[3] = id;
  return name;
}

std::uint32_t UnixTimeOfFileTime(std::uint64_t fileTime) {
  if (fileTime <= kFileTimeOfUnixEpoch) return 0;
  const std::uint64_t seconds = (fileTime - kFileTimeOfUnixEpoch) / kFileTimeTicksPerSecond;
  return seconds > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(seconds);
}

std::uint64_t FileTimeOfUnixTime(std::uint32_t unixTime) {
  return kFileTimeOfUnixEpoch + static_cast<std::uint64_t>(unixTime) * kFileTimeTicksPerSecond;
}

}  // namespace lzh
