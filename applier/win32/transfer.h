// Path correction, the transfer of the new files and the clean-up of the
// start folder.
#pragma once

#include <windows.h>

#include "applier/core/result_rows.h"
#include "applier/win32/applier_session.h"

namespace applier {

// Size and last-write time (UTC) of a file; false when it cannot be read,
// for instance because it went away since the walk saw it.
bool ReadFileStamp(const char* path, FileStamp& stamp);
// The selected row's path from a file dialog, with that file's size and time.
void CorrectPath(HWND dialog, const ApplierSession& session);
// Each row's new file from the start folder over the row's path.
void TransferFiles(HWND dialog, const ApplierSession& session, int chosenItem);
// The package's files directly in the start folder.
void RemoveExtractedFiles(const ApplierSession& session);

}  // namespace applier
