#include "applier/win32/silent_run.h"

#include "applier/core/item_choice.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/checked_file.h"
#include "applier/win32/drive_search.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/run_log.h"
#include "applier/win32/transfer.h"
#include "applier/win32/undo_message.h"

namespace applier {

namespace {

WantedFile g_wanted[kMaxPairs];

// The item /ITEM= names (compared as the item choice compares a typed
// name), or the only item; -1 after the reason was logged.
int ChooseSilentItem(const ApplierSession& session) {
  const RunOptions& options = Run().options;
  const int count = CountNamedItems(session.exchangeTable);
  if (!options.hasItem) {
    if (count == 1) return 0;
    LogLabel(IDS_LOG_ITEM_NEEDED, "");
    return -1;
  }
  const std::wstring_view wide(reinterpret_cast<const wchar_t*>(options.item.units), options.item.size);
  Text256 name;
  const int chosen = StoreWide(wide, name) ? FindChosenItem(session.exchangeTable, count, name.View(), -1) : -1;
  if (chosen < 0) LogWide(WideMessage().Say(IDS_LOG_NO_SUCH_ITEM).AddWide(wide).CStr());
  return chosen;
}

}  // namespace

bool MayReplaceRow(const ResultRow& row, bool current, const RunOptions& options, bool knowsOld) {
  // Nor one no delta of the package fits: nothing could replace it.
  if (!row.found || current || row.state == FileState::kAlreadyNew || row.delta.noWholeFile) return false;
  // A version the package does not know, in a package that knows old ones,
  // only with /FORCE.
  return row.state != FileState::kUnknown || !knowsOld || options.force;
}

void RunSilentSession(ApplierSession& session) {
  Run().exitCode = kExitFailed;
  const int chosen = ChooseSilentItem(session);
  if (chosen < 0) return;
  session.chosenItem = chosen;
  const ExchangeItem& item = session.exchangeTable.items[chosen];
  LogLabel(IDS_LOG_ITEM, item.name.View());
  const int pairs = item.pairCount < 0 ? 0 : item.pairCount > kMaxPairs ? kMaxPairs : item.pairCount;
  for (int i = 0; i < pairs; ++i) g_wanted[i].name = item.oldNames[i];
  // A damaged version list: the package is damaged, nothing is searched.
  if (!ReadItemVersionList(session, chosen, pairs)) {
    LogLabel(IDS_LOG_DAMAGED_VERSIONS, "");
    return;
  }
  SearchFixedDrives(session.startFolder.View(), Span<WantedFile>(g_wanted, static_cast<std::size_t>(pairs)));
  // Only the rows to replace go to the transfer; the others are logged.
  ResultRows& rows = session.results;
  rows.count = 0;
  bool missing = false, left = false;
  for (int i = 0; i < pairs; ++i) {
    ResultRow& row = rows.rows[rows.count];
    row = ResultRow();
    row.pair = i;
    row.path = g_wanted[i].foundPath;
    row.found = g_wanted[i].found && ReadFoundFile(row);
    if (!row.found) {
      LogLabel(IDS_LOG_NOT_FOUND, item.oldNames[i].View());
      missing = true;
      continue;
    }
    FileContent now, fresh;
    WidePath source;
    const bool current = StartFolderFile(session, item.newNames[i].View(), source) &&
                         ReadContent(source.CStr(), fresh) && ReadContent(row.path.View(), now) && now == fresh;
    row.state = CheckFileState(row, session.hasVersionList ? &session.versions[i] : nullptr);
    const bool replace = MayReplaceRow(row, current, Run().options, session.knowsOld);
    const bool isNew = current || row.state == FileState::kAlreadyNew;
    // A version the package does not know is never logged as an old one,
    // even when /FORCE replaces it.
    const bool unknown = session.knowsOld && row.state == FileState::kUnknown;
    LogLabel(replace ? (unknown ? IDS_LOG_UNKNOWN_FORCED : IDS_LOG_FOUND)
             : isNew ? IDS_LOG_CURRENT
                     : IDS_LOG_UNKNOWN_LEFT,
             row.path.View());
    if (replace) ++rows.count;
    left = left || (!replace && !isNew);
  }
  // Nothing is written yet: a pair not found fails the run untouched.
  if (missing && !Run().options.skipMissing) return;
  if (rows.count == 0) {
    // "All new" only when no file was left as a version the package does not know.
    if (!left) LogLabel(IDS_LOG_ALL_NEW, "");
    Run().exitCode = kExitDone;
    return;
  }
  TransferFiles(nullptr, session, chosen);
}

}  // namespace applier
