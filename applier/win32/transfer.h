// Path correction, the transfer of the new files and the clean-up of the
// start folder.
#pragma once

#include <windows.h>

#include "applier/win32/applier_session.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/restart_manager.h"
#include "common/win32/wide_text.h"

namespace applier {

// Each row's new file from the start folder over the row's file, as the
// transfer plan (applier/core/transfer_plan.h) orders it; a row whose path
// no longer leads to the file found is refused before anything is written.
// A file another program holds is tried again for about a second, then
// the user is asked (再試行 or キャンセル, which puts back what this run
// replaced). Under /CLOSEAPPS the programs holding the files are asked to
// close first and restarted at the end (restart_manager.h); under /S a file
// still in use is left to the next restart when the run is elevated
// (TransferBackup::ReplaceAtRestart). Tests hand the system calls of the
// copies and the Restart Manager's (null: System32's).
void TransferFiles(HWND dialog, ApplierSession& session, int chosenItem, const CopyCalls& calls = CopyCalls(),
                   const RestartManagerCalls* restartManager = nullptr);
// The package's files directly in the start folder.
void RemoveExtractedFiles(const ApplierSession& session);

}  // namespace applier
