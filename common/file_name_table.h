// The table behind the file name rule (file_name_compare.h): for every code
// page 932 character, whether it has a UTF-16 form and which character the
// file system takes it for. It is made on the platform itself by
// scripts/make_file_name_table.sh and checked in as file_name_table.cpp, so
// that the native programs decide as Windows does.
#pragma once

#include <cstdint>

// A character's code: a single byte its value (a lead byte alone is a
// character cut in half), a lead byte and its trail byte lead * 256 + trail.
// The table holds runs of codes in their order. Every character of a run is
// taken for the one `shift` codes from it (the first of all that are one
// name to the file system), or has no UTF-16 form. A code whose trail byte
// is outside the trail range (0x40-0x7E, 0x80-0xFC) is never looked up and
// may lie in any run: such a pair has no UTF-16 form.
inline constexpr std::int16_t kNoWideForm = INT16_MIN;
struct FileNameRun {
  std::uint16_t start;  // the code of the run's first character
  std::int16_t shift;
};
extern const FileNameRun kFileNameRuns[];
extern const unsigned kFileNameRunCount;

constexpr bool IsTrailByte932(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
