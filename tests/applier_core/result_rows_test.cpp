// The session's result rows as the list shows them, and the plan of a
// transfer over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applier/core/result_rows.h"
#include "applier/core/transfer_plan.h"
#include "applier/core/tree_search.h"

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

namespace {

ResultRow Match(const std::string& path, FileState state) {
  ResultRow row;
  row.path.Store(path);
  row.found = true;
  row.state = state;
  return row;
}

}  // namespace

// A pair's rows: every known old version, else the first match not already
// new; a pair without matches gets its row not found; later pairs keep room.
TEST(ResultRows, APairsRowsAreItsKnownOldMatchesElseOneRow) {
  using S = FileState;
  const std::vector<ResultRow> mixed = {Match("c:\\別\\表.dll", S::kUnknown), Match("d:\\game\\表.dll", S::kKnownOld),
                                        Match("e:\\new\\表.dll", S::kAlreadyNew), Match("e:\\two\\表.dll", S::kKnownOld)};
  const std::vector<ResultRow> none = {Match("c:\\a\\ソ.ini", S::kAlreadyNew), Match("c:\\b\\ソ.ini", S::kUnknown),
                                       Match("c:\\c\\ソ.ini", S::kUnknown)};
  ResultRows rows;
  AddPairRows(rows, 0, Span<const ResultRow>(mixed.data(), mixed.size()), true, 2);
  AddPairRows(rows, 1, Span<const ResultRow>(none.data(), none.size()), true, 1);
  AddPairRows(rows, 2, Span<const ResultRow>(), true, 0);
  ASSERT_EQ(rows.count, 4);
  EXPECT_EQ(rows.rows[0].path.View(), "d:\\game\\表.dll");
  EXPECT_EQ(rows.rows[1].path.View(), "e:\\two\\表.dll");
  EXPECT_EQ(rows.rows[2].path.View(), "c:\\b\\ソ.ini");
  EXPECT_EQ(rows.rows[2].pair, 1);
  EXPECT_EQ(rows.rows[2].others, 0);  // the package knows old versions: no count
  EXPECT_FALSE(rows.rows[3].found);
  EXPECT_EQ(rows.rows[3].pair, 2);
  EXPECT_EQ(CellsOf(rows.rows[0]).state.name, StateName::kKnownOld);
  EXPECT_EQ(CellsOf(rows.rows[2]).state.name, StateName::kUnknown);
  EXPECT_EQ(CellsOf(rows.rows[2]).state.others, 0);
  EXPECT_EQ(CellsOf(rows.rows[3]).state.name, StateName::kNone);

  // Without known old versions the one row counts the others.
  ResultRows plain;
  AddPairRows(plain, 0, Span<const ResultRow>(none.data(), none.size()), false, 0);
  ASSERT_EQ(plain.count, 1);
  EXPECT_EQ(plain.rows[0].others, 2);
  EXPECT_EQ(CellsOf(plain.rows[0]).state.name, StateName::kUnknown);
  EXPECT_EQ(CellsOf(plain.rows[0]).state.others, 2);
  const std::vector<ResultRow> allNew = {Match("c:\\a\\x", S::kAlreadyNew), Match("c:\\b\\x", S::kAlreadyNew)};
  AddPairRows(plain, 1, Span<const ResultRow>(allNew.data(), allNew.size()), false, 0);
  EXPECT_EQ(CellsOf(plain.rows[1]).state.name, StateName::kAlreadyNew);
  EXPECT_EQ(CellsOf(plain.rows[1]).state.others, 1);
  // A row no delta of a delta-only pair fits names that, whatever its state.
  plain.rows[1].delta.noWholeFile = true;
  EXPECT_EQ(CellsOf(plain.rows[1]).state.name, StateName::kNoWholeFile);

  // Full: the last pair still gets its row; extra known old ones give way.
  std::vector<ResultRow> many(kMaxMatchesPerName, Match("c:\\m\\表", S::kKnownOld));
  ResultRows full;
  for (int pair = 0; pair < 2; ++pair) AddPairRows(full, pair, Span<const ResultRow>(many.data(), many.size()), true, 2 - pair);
  AddPairRows(full, 2, Span<const ResultRow>(), true, 0);
  ASSERT_EQ(full.count, kMaxResultRows);
  EXPECT_EQ(full.rows[kMaxMatchesPerName].pair, 1);
  EXPECT_EQ(full.rows[kMaxResultRows - 2].pair, 1);
  EXPECT_FALSE(full.rows[kMaxResultRows - 1].found);
  EXPECT_EQ(full.rows[kMaxResultRows - 1].pair, 2);
}

// Rows already new are never copied nor kept; unknown ones only when the
// user said so; every row already new means nothing to do.
TEST(TransferPlan, RowsAlreadyNewAndLeftAreNeitherKeptNorCopied) {
  using S = FileState;
  ResultRows rows = RowsOf({true, true, true, false});
  rows.rows[0].state = S::kKnownOld;
  rows.rows[1].state = S::kAlreadyNew;
  rows.rows[2].state = S::kUnknown;
  EXPECT_FALSE(AllAlreadyNew(rows));
  ResultRows asked = rows;
  EXPECT_EQ(MarkRowsToLeave(asked, true), 1);
  EXPECT_EQ(asked.rows[1].outcome, kRowAlreadyNew);
  EXPECT_EQ(asked.rows[2].outcome, kRowSkipped);
  const TransferPlan plan = PlanTransfer(asked);
  ASSERT_EQ(plan.keptCount, 1);
  EXPECT_EQ(plan.keptRows[0], 0);
  EXPECT_EQ(MarkRowsToLeave(rows, false), 2);
  EXPECT_EQ(rows.rows[2].outcome, kRowWaiting);
  EXPECT_EQ(PlanTransfer(rows).keptCount, 2);

  ResultRows fresh = RowsOf({true, true});
  fresh.rows[0].state = fresh.rows[1].state = S::kAlreadyNew;
  EXPECT_TRUE(AllAlreadyNew(fresh));
  fresh.rows[1].found = false;  // a pair not found is something left to do
  EXPECT_FALSE(AllAlreadyNew(fresh));
  EXPECT_FALSE(AllAlreadyNew(ResultRows()));
}

// A version the package does not know of a pair it carries as deltas alone
// is left whatever the user answered: nothing could replace it. A known old
// version of such a pair still goes.
TEST(TransferPlan, ARowNoDeltaFitsIsLeftWhateverTheAnswer) {
  using S = FileState;
  for (const bool leaveUnknown : {false, true}) {
    SCOPED_TRACE(leaveUnknown);
    ResultRows rows = RowsOf({true, true, true});
    rows.rows[0].state = S::kUnknown;
    rows.rows[0].delta.noWholeFile = true;
    rows.rows[1].state = S::kKnownOld;
    rows.rows[1].delta.entry.Store("~d0000000.dlt");
    rows.rows[2].state = S::kUnknown;
    EXPECT_EQ(MarkRowsToLeave(rows, leaveUnknown), leaveUnknown ? 1 : 2);
    EXPECT_EQ(rows.rows[0].outcome, kRowSkipped);
    EXPECT_EQ(rows.rows[1].outcome, kRowWaiting);
    EXPECT_EQ(rows.rows[2].outcome, leaveUnknown ? kRowSkipped : kRowWaiting);
    const TransferPlan plan = PlanTransfer(rows);
    EXPECT_EQ(plan.entryOfRow[0], -1);
    EXPECT_EQ(plan.keptRows[0], 1);
  }
}
