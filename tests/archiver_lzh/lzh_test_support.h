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

// Every entry's name and extracted bytes; fails the test on any error.
struct ExtractedEntry {
  lzh::EntryHeader header;
  Bytes data;
};
std::vector<ExtractedEntry> ExtractAll(const Bytes& archive);

// A FILETIME value with 100 ns digits, so lost precision shows.
constexpr std::uint64_t kSomeFileTime = 133000000001234567ull;

// Names of the tables: 表 and ソ have the trail byte 0x5C in code page 932.
inline const char* const kNameWithTrail5C = "表.dll";
inline const char* const kOtherNameWithTrail5C = "ソフト.ini";

}  // namespace lzh_test
