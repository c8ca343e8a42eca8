// One entry's header: read from levels 0, 1 and 2, written as level 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/lzh/byte_stream.h"

namespace lzh {

// A method name "-lh?-" for the letter or digit id. Method names are never
// spelt out as one literal in this code: readers that look for an archive
// behind a self-extracting stub take the first such five bytes for a header.
std::string MethodName(char id);
inline bool IsLhMethod(std::string_view method, char id) {
  return method.size() == 5 && method[0] == '-' && method[1] == 'l' && method[2] == 'h' && method[3] == id &&
         method[4] == '-';
}

// Files of this size and more cannot be stored (the sizes are 32-bit).
constexpr std::uint64_t kMaxEntrySize = 0xFFFFFFFFull;

struct EntryHeader {
  std::string method = MethodName('0');  // five bytes as stored: -lh0-, -lh5-, -lhd- (a folder), ...
  std::uint64_t packedSize = 0;     // bytes of entry data after the header
  std::uint64_t originalSize = 0;
  std::uint16_t crc = 0;            // CRC-16 of the original bytes
  std::uint8_t level = 2;
  std::uint8_t attributes = 0x20;   // MS-DOS attributes
  char osId = 'w';
  std::string name;                 // the name's bytes as stored (code page 932), no folder
  std::string folder;               // folder record (0x02) or a level 0/1 path's folder, "\" separated
  // Times. unixTime is the level-2 base header's; dosTime the level 0/1 one.
  // A level-2 header we write carries 0x41 (Windows FILETIME values, 100 ns
  // since 1601) and a unixTime equal to lastWriteTime in whole seconds.
  std::uint32_t unixTime = 0;
  std::uint32_t dosTime = 0;
  bool hasWindowsTimes = false;
  std::uint64_t creationTime = 0;
  std::uint64_t lastWriteTime = 0;
  std::uint64_t lastAccessTime = 0;
  bool hasUnixSymlink = false;      // a link entry (never extracted)

  bool IsDirectory() const { return IsLhMethod(method, 'd'); }
};

enum class HeaderStatus {
  kEntry,  // a header was read into the record
  kEnd,    // the end mark (a zero byte) or the clean end of the data
  kBad,    // damaged or not an LZH header; the error says why
};

// Reads one header (every length and the header CRC checked). raw receives the
// header's bytes exactly as read, so an entry can be copied over unchanged.
HeaderStatus ReadEntryHeader(ByteSource& in, EntryHeader& header, std::vector<std::uint8_t>& raw,
                             std::string& error);

// A level-2 header for the record: name record 0x01, attributes 0x40, times
// 0x41, header CRC 0x00; byte 19 is 0x20; the total length's low byte is
// never 0 (an extended record grows instead).
std::vector<std::uint8_t> FormatLevel2Header(const EntryHeader& header);

// FILETIME to the Unix seconds of the base header, and back.
std::uint32_t UnixTimeOfFileTime(std::uint64_t fileTime);
std::uint64_t FileTimeOfUnixTime(std::uint32_t unixTime);

}  // namespace lzh
