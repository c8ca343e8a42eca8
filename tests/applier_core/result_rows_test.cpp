// The session's result rows as the list shows them, and the plan of a
// transfer over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applier/core/result_rows.h"
#include "applier/core/transfer_plan.h"

using namespace applier;

namespace {

// Rows from their found flags, each with a path of the found ones.
ResultRows RowsOf(const std::vector<bool>& found) {
  ResultRows rows;
  for (bool f : found) {
    ResultRow& row = rows.rows[rows.count];
    row.pair = rows.count;
    row.found = f;
    if (f) row.path.Store("d:\\表\\ソ" + std::to_string(rows.count) + ".dll");
    ++rows.count;
  }
  return rows;
}

std::vector<int> PutBack(const ResultRows& rows) {
  int out[kMaxResultRows];
  const int count = RowsToPutBack(rows, out);
  return std::vector<int>(out, out + count);
}

}  // namespace

TEST(ResultRows, AFoundRowShowsItsFileAndARowNotFoundTheRoot) {
  ResultRow found;
  found.found = true;
  found.path.Store("c:\\表\\a.dll");
  found.stamp.sizeLow = 1234;
  found.stamp.year = 2024, found.stamp.month = 3, found.stamp.day = 5, found.stamp.hour = 9, found.stamp.minute = 7;
  const RowCells cells = CellsOf(found);
  EXPECT_EQ(cells.path.View(), "c:\\表\\a.dll");
  EXPECT_EQ(cells.size.View(), "1234");
  EXPECT_EQ(cells.time.View(), "2024/03/05 09:07");
  // Not found is the flag, whatever the path and the stamp hold.
  found.found = false;
  const RowCells missing = CellsOf(found);
  EXPECT_EQ(missing.path.View(), "c:\\");
  EXPECT_EQ(missing.size.View(), "0");
  EXPECT_EQ(missing.time.View(), "0/0/0 0:0");
}

TEST(TransferPlan, KeepsEveryFoundRowInRowOrderAndNoOther) {
  const ResultRows rows = RowsOf({false, true, true, false, true});
  const TransferPlan plan = PlanTransfer(rows);
  ASSERT_EQ(plan.keptCount, 3);
  EXPECT_EQ(std::vector<int>(plan.keptRows, plan.keptRows + 3), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(std::vector<int>(plan.entryOfRow, plan.entryOfRow + 5), (std::vector<int>{-1, 0, 1, -1, 2}));
  EXPECT_EQ(PlanTransfer(RowsOf({})).keptCount, 0);
  EXPECT_EQ(PlanTransfer(RowsOf({false, false})).keptCount, 0);
}

TEST(TransferPlan, ARowNotFoundFailsAloneAndAKeptRowThatFailsStopsTheRun) {
  struct Case {
    const char* what;
    std::vector<bool> found;
    std::vector<bool> copied;  // the copies tried, in row order, until the plan stops
    int stoppedAt;             // -1: the run went through
    std::vector<int> putBack;  // the last replaced first
  } cases[] = {
      {"all copied", {true, true, true}, {true, true, true}, -1, {}},
      {"a row not found fails alone", {true, false, true}, {true, false, true}, -1, {}},
      {"the third kept row fails", {true, false, true, true}, {true, false, true, false}, 3, {2, 0}},
      {"the first kept row fails", {true, true}, {false}, 0, {}},
  };
  for (const Case& c : cases) {
    ResultRows rows = RowsOf(c.found);
    const TransferPlan plan = PlanTransfer(rows);
    int stoppedAt = -1;
    for (int r = 0; r < static_cast<int>(c.copied.size()); ++r)
      if (NoteCopy(rows, plan, r, c.copied[r])) {
        stoppedAt = r;
        break;
      }
    EXPECT_EQ(stoppedAt, c.stoppedAt) << c.what;
    if (stoppedAt >= 0) EXPECT_EQ(PutBack(rows), c.putBack) << c.what;
    for (int r = 0; r < static_cast<int>(c.copied.size()); ++r)
      EXPECT_EQ(rows.rows[r].outcome, c.copied[r] ? kRowReplaced : kRowFailed) << c.what << " row " << r;
  }
}
