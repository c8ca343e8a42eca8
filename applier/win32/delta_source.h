// A row's new file rebuilt from its old file and a delta of the package
// (docs/delta-format.md), into a fresh file beside the row's target that
// then replaces it as a whole copy's fresh file does (copy_over.h).
#pragma once

#include <windows.h>

#include "applier/win32/applier_session.h"
#include "applier/win32/undo_message.h"  // kDeltaMismatch
#include "common/file_layer.h"
#include "common/win32/wide_text.h"

namespace applier {

// Rebuilds row.delta's new file from `old` (the row's file, opened without
// following a reparse point and still held) and the delta entry of the start
// folder into a fresh file beside the row's path, named in `fresh`. The
// result must have the size and SHA-256 the row names. The fresh file gets
// the delta file's last-write time (the builder gives the delta entry the new
// file's). Ok on success; else the read's or write's reason, or
// kDeltaMismatch, and no fresh file is left.
FileStatus RebuildFromDelta(const ApplierSession& session, const ResultRow& row, HANDLE old, WidePath& fresh);

}  // namespace applier
