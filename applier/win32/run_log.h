// One run of the program as a deployment tool sees it: the switches of its
// command line (applier/core/run_options.h), the log /LOG names (UTF-8 with
// a byte-order mark, CR LF lines: every step a user would see, every box
// of the run included) and the exit code (common/exit_codes.h).
#pragma once

#include <windows.h>

#include <string_view>

#include "applier/core/run_options.h"
#include "common/exit_codes.h"

namespace applier {

// All zero at start like every table of the program (a record of other
// bytes would go into the file): RunFromCommandLine sets it up.
struct RunRecord {
  RunOptions options;
  unsigned exitCode;  // kExitCancelled until a step says otherwise
  HANDLE log;         // null without a log
};

// The run's one record.
RunRecord& Run();
inline bool Silent() { return Run().options.silent; }

// The log /LOG names: created (a file there is overwritten), its BOM
// written. False when it cannot be made: the run goes on without it.
bool OpenRunLog(const OptionText& path);
void CloseRunLog();

// A line of the log, then CR LF; nothing without a log.
void LogWide(std::wstring_view text);
// "［caption］ text" as one line (a box's text may hold CR LF).
void WriteLogLine(const wchar_t* caption, const wchar_t* text);
// A piece of a line, code page 932 (the backup's log as it is written).
void LogPiece(std::string_view cp932);
// A label of the string tables, then a code page 932 (or UTF-16) text, as
// one line.
void LogLabel(UINT label, std::string_view text);
void LogLabel(UINT label, std::wstring_view text);

}  // namespace applier
