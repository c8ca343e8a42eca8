// A file in use replaced at the next restart, and such a replace called
// off again (by a put-back, the finish of a cut transfer, or the undo).
//
// Where the new file waits: beside the old one, in the old file's own
// folder ("~tv..." as every fresh file of a copy), never in the backup
// folder. At the restart the system moves it over the old file with every
// right there is, by the path it was given; the backup folder's parent is
// the user's own, so any process of the user could by then have moved the
// backup folder away and put a folder of its own, with a file of its own
// under that name, in its place. The old file's folder lets in only whom it
// lets write the old file anyway, and a rename within one folder stays on
// one volume (the system cannot carry one from another drive at a restart).
#pragma once

#include <windows.h>

#include <string_view>

namespace applier {

// The source's bytes (or, `fresh`, the source itself: a file written
// beside the target already, as a rebuilt one is) beside `target`, and the
// system's list of renames at the next restart told to move it over the
// target (MoveFileExW, delay until reboot). True when scheduled.
bool ScheduleReplace(const wchar_t* source, bool fresh, const wchar_t* target);

// Every replace at the next restart of the file at `path` by a file of a
// copy beside it ("~tv" and hex digits in the same folder) in the system's
// list (HKLM\...\Session Manager, PendingFileRenameOperations): with
// `callOff`, taken out of the list and its waiting file deleted. How many
// there were; -1 when some could not be called off (or the list was too
// long to read).
int ReplacesAtRestart(std::string_view path, bool callOff);

}  // namespace applier
