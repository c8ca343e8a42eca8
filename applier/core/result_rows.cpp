#include "applier/core/result_rows.h"

#include "applier/core/tree_search.h"
#include "common/path_text.h"

namespace applier {

namespace {
constexpr std::size_t kMaxMatches = kMaxMatchesPerName;  // the walk's bound per name
}  // namespace

RowCells CellsOf(const ResultRow& row) {
  RowCells cells;
  if (!row.found) {
    cells.path.Store("c:\\");
    cells.size.Store("0");
    cells.time.Store("0/0/0 0:0");
    return cells;
  }
  const FileStamp& stamp = row.stamp;
  cells.path = row.path;
  FormatFileSize(stamp.sizeLow, cells.size);
  FormatFileTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, cells.time);
  cells.state.name = row.delta.noWholeFile            ? StateName::kNoWholeFile
                     : row.state == FileState::kKnownOld   ? StateName::kKnownOld
                     : row.state == FileState::kAlreadyNew ? StateName::kAlreadyNew
                                                           : StateName::kUnknown;
  cells.state.others = row.others;
  return cells;
}

void AddPairRows(ResultRows& rows, int pair, Span<const ResultRow> matches, bool knowsOld, int laterPairs) {
  const int room = kMaxResultRows - rows.count - (laterPairs > 0 ? laterPairs : 0);
  if (room <= 0) return;
  if (matches.empty()) {
    ResultRow& row = rows.rows[rows.count++];
    row = ResultRow();
    row.pair = pair;
    return;
  }
  FileState states[kMaxMatches];
  std::size_t chosen[kMaxMatches];
  const std::size_t count = matches.size() < kMaxMatches ? matches.size() : kMaxMatches;
  for (std::size_t i = 0; i < count; ++i) states[i] = matches[i].state;
  const std::size_t rowsOf = ChooseRows(Span<const FileState>(states, count),
                                        Span<std::size_t>(chosen, count < static_cast<std::size_t>(room) ? count : room));
  for (std::size_t i = 0; i < rowsOf; ++i) {
    ResultRow& row = rows.rows[rows.count++];
    row = matches[chosen[i]];
    row.pair = pair;
    row.found = true;
    row.outcome = kRowWaiting;
    row.others = knowsOld || count < 2 ? 0 : static_cast<std::uint8_t>(count - 1);
  }
}

}  // namespace applier
