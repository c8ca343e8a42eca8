// Path correction, the transfer of the new files and the clean-up of the
// start folder.
#pragma once

#include <windows.h>

#include "applier/win32/applier_session.h"

namespace applier {

// The selected row's path from a file dialog, with that file's size, time
// and identity, in the session's row and the list's cells.
void CorrectPath(HWND dialog, ApplierSession& session);
// Each row's new file from the start folder over the row's file, as the
// transfer plan (applier/core/transfer_plan.h) orders it; a row whose path
// no longer leads to the file found is refused before anything is written.
void TransferFiles(HWND dialog, ApplierSession& session, int chosenItem);
// The package's files directly in the start folder.
void RemoveExtractedFiles(const ApplierSession& session);

}  // namespace applier
