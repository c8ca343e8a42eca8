// The texts of one row of the results list: row r stands for pair r.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"

namespace applier {

constexpr int kResultColumns = 4;  // OldFileName, File Size, Date Time, NewFileName

struct FileStamp {
  std::uint32_t sizeLow = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // last write, UTC
};

struct ResultRow {
  Text256 path;          // where the transfer writes; "c:\" when not found
  FixedText<40> size;    // "%d" of the low 32 bits
  FixedText<40> time;    // "%02d/%02d/%02d %02d:%02d"
  Text256 newName;
};

ResultRow MakeFoundRow(std::string_view path, const FileStamp& stamp, std::string_view newName);
ResultRow MakeNotFoundRow(std::string_view newName);

// Columns 1 and 2 of a found or corrected file.
void FormatStamp(const FileStamp& stamp, FixedText<40>& size, FixedText<40>& time);

}  // namespace applier
