// The two command lines Unlha accepts:
//   a "ARCHIVE" "FILE"     add FILE to ARCHIVE
//   s -gw4 "ARCHIVE"       write the self-extracting executable of ARCHIVE
// Arguments are quoted or bare; blanks and tabs separate them.
#pragma once

#include <string>
#include <string_view>

enum class UnlhaCommandKind { kAdd, kMakeExecutable };

struct UnlhaCommand {
  UnlhaCommandKind kind = UnlhaCommandKind::kAdd;
  std::string archive;  // as given: a stem for a, a path for s
  std::string file;     // a: the file to add
};

// False when the line is neither form (unknown command or switch, a quote not
// closed, too few or too many arguments, an empty archive or file); error
// then says why, in code page 932.
bool ParseUnlhaCommand(std::string_view line, UnlhaCommand& command, std::string& error);
