// How a row's new file is had, told from what the package knows of its pair
// (the version list): rebuilt from a delta where the row's file is a known
// old version that has one, else copied whole; and whether a row cannot be
// replaced at all because the pair's new file comes only as deltas.
#pragma once

#include "applier/core/result_rows.h"
#include "applier/core/version_check.h"
#include "common/version_list.h"

namespace applier {

// Whether the package carries the pair's new file only as deltas: every
// known old version names a delta (the builder puts the whole new file in
// whenever one of them has none, and for a pair without old versions).
bool PairHasOnlyDeltas(const PairVersions& pair);

// The row's RowDelta for a file in `state`; `known` is FindKnownOld's answer
// for it (null for a file that is no known old version).
RowDelta DeltaOfRow(const PairVersions& pair, FileState state, const KnownOldVersion* known);

}  // namespace applier
