// Helpers of the LZH tests: fixtures, test data, archives made in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/lzh/archive.h"

namespace lzh_test {

using Bytes = std::vector<std::uint8_t>;

// A file of tests/archiver_lzh/fixtures, by its path there ("lh5_level0.lzh",
// "files/text.txt"); fails the test when there is none.
Bytes Fixture(std::string_view name);

Bytes RandomBytes(std::size_t size, std::uint32_t seed);
Bytes TextBytes(std::size_t size);  // English-like lines with CR LF
Bytes ToBytes(std::string_view text);

// An archive of the given entries written by WriteEntry, then the end mark.
struct FileToAdd {
  std::string name;
  Bytes data;
};
Bytes MakeArchive(const std::vector<FileToAdd>& files, std::vector<lzh::EntryHeader>* written = nullptr);

// The same archive as an OS-9 archiver writes it: each header states a length
// two bytes short of its records (the data follows the records), its OS byte
// is 'K', and its header CRC covers every byte of it.
Bytes AsOs9Archive(const Bytes& archive);

// Every entry's name and extracted bytes; fails the test on any error.
struct ExtractedEntry {
  lzh::EntryHeader header;
  Bytes data;
};
std::vector<ExtractedEntry> ExtractAll(const Bytes& archive);

// A reason the library gives (up to its first ": ", after which a name or a
// method may follow) is Japanese: it holds a double-byte character and no
// English word (no two lower-case ASCII letters in a row).
bool IsJapaneseReason(const std::string& reason);

// A FILETIME value with 100 ns digits, so lost precision shows.
constexpr std::uint64_t kSomeFileTime = 133000000001234567ull;

// Names of the tables: 表 and ソ have the trail byte 0x5C in code page 932.
inline const char* const kNameWithTrail5C = "表.dll";
inline const char* const kOtherNameWithTrail5C = "ソフト.ini";

}  // namespace lzh_test
