// The plan of one transfer over the session's result rows: which old files
// are kept in the backup, in which order the rows are copied, when the run
// stops and what is then put back. The Win32 transfer walks it.
//
//   0. A row already new (最新) is never copied, nor kept; nor is one the
//      user chose to leave, nor one no delta fits (MarkRowsToLeave).
//   1. Every found row's old file is kept before anything is replaced, in
//      row order: entry e of the backup is row keptRows[e].
//   2. Then the rows are copied in row order. A row not found fails alone
//      and the others still go (its new file has nowhere to go).
//   3. A kept row whose copy fails stops the run: the rows replaced until
//      then are put back from their copies, the last replaced first.
#pragma once

#include "applier/core/result_rows.h"

namespace applier {

struct TransferPlan {
  int keptCount = 0;
  int keptRows[kMaxResultRows] = {};
  int entryOfRow[kMaxResultRows] = {};  // -1 for a row not kept
};

// Marks the rows no copy goes to: found ones already new as kRowAlreadyNew;
// as kRowSkipped, found ones that no delta of the package fits (a version
// it does not know of a pair it carries as deltas alone: nothing could
// replace them) and, when leaveUnknown, the other found ones of a version
// the package does not know. Returns how many found rows are still waiting.
int MarkRowsToLeave(ResultRows& rows, bool leaveUnknown);

// Whether the run has nothing to do at all: every row found and already new.
bool AllAlreadyNew(const ResultRows& rows);

// Keeps only the found rows still waiting.
TransferPlan PlanTransfer(const ResultRows& rows);

// Row `row`'s copy ended: its outcome is noted. True when the run must
// stop (step 3).
bool NoteCopy(ResultRows& rows, const TransferPlan& plan, int row, bool copied);

// After a stop: the rows to put back, the last replaced first, into `out`
// (room for kMaxResultRows); their number.
int RowsToPutBack(const ResultRows& rows, int* out);

}  // namespace applier
