#include "applier/core/transfer_plan.h"

namespace applier {

TransferPlan PlanTransfer(const ResultRows& rows) {
  TransferPlan plan;
  for (int r = 0; r < rows.count && r < kMaxResultRows; ++r) {
    plan.entryOfRow[r] = -1;
    if (!rows.rows[r].found || rows.rows[r].outcome != kRowWaiting) continue;
    plan.entryOfRow[r] = plan.keptCount;
    plan.keptRows[plan.keptCount++] = r;
  }
  return plan;
}

int MarkRowsToLeave(ResultRows& rows, bool leaveUnknown) {
  int waiting = 0;
  for (int r = 0; r < rows.count && r < kMaxResultRows; ++r) {
    ResultRow& row = rows.rows[r];
    if (!row.found || row.outcome != kRowWaiting) continue;
    if (row.state == FileState::kAlreadyNew)
      row.outcome = kRowAlreadyNew;
    else if (row.delta.noWholeFile || (leaveUnknown && row.state == FileState::kUnknown))
      row.outcome = kRowSkipped;
    else
      ++waiting;
  }
  return waiting;
}

bool AllAlreadyNew(const ResultRows& rows) {
  for (int r = 0; r < rows.count && r < kMaxResultRows; ++r)
    if (!rows.rows[r].found || rows.rows[r].state != FileState::kAlreadyNew) return false;
  return rows.count > 0;
}

bool NoteCopy(ResultRows& rows, const TransferPlan& plan, int row, bool copied) {
  if (row < 0 || row >= rows.count || row >= kMaxResultRows) return false;
  rows.rows[row].outcome = copied ? kRowReplaced : kRowFailed;
  return !copied && plan.entryOfRow[row] >= 0;
}

int RowsToPutBack(const ResultRows& rows, int* out) {
  int count = 0;
  for (int r = (rows.count < kMaxResultRows ? rows.count : kMaxResultRows) - 1; r >= 0; --r)
    if (rows.rows[r].outcome == kRowReplaced) out[count++] = r;
  return count;
}

}  // namespace applier
