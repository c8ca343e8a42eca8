// The short code page 932 reports that Unlha leaves in its caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archiver/core/unlha_result.h"

struct AddedEntry {
  std::string archive;   // the archive's path as written
  std::string file;      // the added file's path as given
  std::string name;      // the entry's name
  std::string method;    // "-lh5-" or "-lh0-"
  std::uint64_t originalSize = 0;
  std::uint64_t packedSize = 0;
  bool created = false;   // the archive did not exist before
  bool replaced = false;  // an entry of the same name was dropped
};

std::string FormatAddReport(const AddedEntry& added);

std::string FormatExecutableReport(std::string_view archive, std::string_view executable, std::uint64_t stubSize,
                                   std::uint64_t archiveSize);

// "エラー N: cause: path", then the detail on a line of its own when there is one.
std::string FormatErrorReport(UnlhaResult result, std::string_view path, std::string_view detail);

// Copies the report into output, cut to outputSize - 1 bytes at a character
// boundary and ended by a zero byte; nothing at or past output[outputSize]
// is touched. A null output or a size of 0 receives nothing. Returns the
// number of report bytes copied.
std::size_t CopyReport(std::string_view report, char* output, std::uint32_t outputSize);
