// The put-back of a transfer cut short (the applier killed, the power
// gone): a journal (journal.h) without its end names the rows the transfer
// began; each goes back from the backup's copy, as the restore list checks
// it, before the run goes on.
#pragma once

#include <windows.h>

#include <string_view>

#include "applier/core/restore_list.h"
#include "applier/win32/undo_message.h"
#include "common/sha256.h"
#include "common/win32/wide_text.h"

namespace applier {

// The journal of the current folder, the backup folder whose final path is
// `finalPath`, with its restore list already read and checked: when the
// journal has no end (and, unless `package` is empty, is that package's),
// every row it began that does not hold its old bytes is put back, logged
// in `log`, the journal ended, and the user told. True when there was
// such a journal.
bool FinishCutTransfer(const WidePath& folder, const WidePath& finalPath, const RestoreList& list, BackupLog& log,
                       std::string_view package);

// At the applier's start: every backup folder of the user's whose journal
// this package left without its end is finished, as above.
void FinishCutTransfers(const Sha256Hex& package);

}  // namespace applier
