// The project file: a count line, one line per file-list row (each cell
// followed by one space), then the key section. Bytes only; the Win32 layer
// does the dialogs and the message boxes.
#pragma once

#include <string>
#include <string_view>

#include "authoring/core/exchange_model.h"

// After the items, only when the model names an old-version folder or asks
// for deltas (so that a project without them keeps its bytes): one line
// "ODR=" + folder per old-version folder, in the list's order, then "DLT=1"
// when deltas are asked for. A reader that does not know these keys skips
// them, as it skips every line that names no key.
inline constexpr char kOldFolderKey[] = "ODR=";
inline constexpr char kDeltasOnlyKey[] = "DLT=";

std::string FormatProjectFile(const AuthoringModel& model, const FileListRows& rows);

// Replaces the model (rows, title block, items) by what the bytes hold.
// Rows are read a line each; a cell that holds spaces is found again by the
// drive letter and colon (or "\\") that begins the Folder and by the three
// words at the end (size, date, time). A short file reads as far as it goes.
// Of the "ODR=" lines, the first kMaxOldVersionFolders non-empty ones that
// fit in 255 bytes are kept (a longer path is never cut into another).
void ParseProjectFile(std::string_view bytes, AuthoringModel& model, FileListRows& rows);

// The save dialog's path with ".ini" appended unless it already ends in
// ".ini" or ".INI" (only those two forms). Empty when the result would not
// fit in a 256-byte text: such a path is refused, never cut.
std::string ProjectPathWithIniExtension(std::string_view chosen);

// Upper bound on the rows a damaged count line can ask for.
constexpr int kMaxRecoveredRows = 100000;
