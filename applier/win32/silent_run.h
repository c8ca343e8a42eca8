// The applier under /S: no window and no message box at any moment. The
// item is the one /ITEM= names, or the only one; every pair is searched on
// the search's own worker code (without its notice window); every row that
// may be replaced is replaced, with the backup and the undo of a run by
// hand. A pair not found fails the run before anything is written, unless
// /SKIPMISSING. Every step goes to the run's log.
#pragma once

#include "applier/core/result_rows.h"
#include "applier/core/run_options.h"
#include "applier/win32/applier_session.h"

namespace applier {

// Whether a found row's file is replaced under /S: not when it holds the
// new file's bytes already (`current`, or 最新 by the version list), nor,
// in a package that knows old versions, when its version is unknown (不明)
// without /FORCE; never when no delta of the package fits it (a version it
// does not know of a pair it carries as deltas alone).
bool MayReplaceRow(const ResultRow& row, bool current, const RunOptions& options, bool knowsOld);

// The session's description is read; the run's exit code is set.
void RunSilentSession(ApplierSession& session);

}  // namespace applier
