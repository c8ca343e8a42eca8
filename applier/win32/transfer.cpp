// Path correction, the transfer of the new files and the clean-up of the
// start folder. Every path is built from the start folder, never from the
// current folder, which the file dialog may move.
#include "applier/win32/transfer.h"

#include <cstring>

#include "applier/core/package_paths.h"
#include "applier/core/transfer_plan.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/checked_file.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/delta_source.h"
#include "applier/win32/message_box.h"
#include "applier/win32/restart_manager.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"
#include "applier/win32/system_dlls.h"
#include "applier/win32/undo_message.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

// The rows the backup keeps: those to be copied.
ResultRows g_kept;
// Their paths as the Restart Manager takes them (plain arrays: a WidePath
// starts with bytes that are not zero, which would go into the file).
wchar_t g_widePaths[kMaxResultRows][MAX_PATH + 8];
LPCWSTR g_names[kMaxResultRows];

void ReleaseHeld(HeldPath* held, const TransferPlan& plan) {
  for (int e = 0; e < plan.keptCount; ++e) held[e].Release();
}

// The row's copy, tried again while another program holds the old file: a
// few times over about a second, then as often as the user asks.
CopyResult CopyRow(HWND dialog, const wchar_t* source, const ResultRow& row, const CopyCalls& calls, bool fresh,
                   TransferBackup& backup, int r, const ClosedPrograms& programs) {
  const WidePath path(row.path.View());
  for (;;) {
    CopyResult result;
    for (int attempt = 0; attempt < 5; ++attempt) {
      // A quarter of a second: the wait on this process's own handle (the
      // value GetCurrentProcess gives), never signalled while it runs; no
      // import of its own.
      if (attempt) WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)), 250);
      result = ReplaceOldFile(source, row.path.CStr(), calls, fresh);
      if (!IsInUseError(result.status)) return result;
    }
    // Under /S no one can close the other program (or it did not close when
    // asked to): an elevated run has the file replaced at the next restart.
    if (Silent() && backup.ReplaceAtRestart(r, source, fresh, path.CStr())) return CopyResult();
    WideMessage message;
    message.Say(IDS_HELD_BY_OTHERS).Line().Add(row.path.View());
    AddHolderName(message, path.CStr(), programs.Calls());
    message.Line().Line().Say(IDS_CLOSE_AND_RETRY);
    message.Line().Say(IDS_CANCEL_PUTS_BACK);
    if (ShowMessage(dialog, message, IDS_TRANSFER_CAPTION, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) return result;
  }
}

// Asks once about the found rows of versions the package does not know,
// naming them; true when they are to be replaced too (いいえ, the default,
// leaves them).
bool ReplaceUnknown(HWND dialog, const ResultRows& rows) {
  // Unattended, the switches have decided: /FORCE replaces them.
  if (Silent()) return Run().options.force;
  WideMessage message;
  message.Say(IDS_UNKNOWN_VERSION_QUESTION).Line();
  bool any = false;
  for (int r = 0; r < rows.count; ++r) {
    const ResultRow& row = rows.rows[r];
    // One that no delta fits is left whatever the answer.
    if (!row.found || row.outcome != kRowWaiting || row.state != FileState::kUnknown || row.delta.noWholeFile)
      continue;
    message.Line().Add(row.path.View());
    any = true;
  }
  return !any || ShowMessage(dialog, message, IDS_TRANSFER_CAPTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The closing box's text: the first line when every row was replaced;
// else, under a heading each (IDS_REPLACED_HEADING and the three after it),
// the files replaced, already new, left and not found (by old name). The
// backup's box adds where the undo is.
void AddClosingText(WideMessage& message, const ExchangeItem& item, const ResultRows& rows) {
  bool all = true;
  for (int r = 0; r < rows.count; ++r) all = all && rows.rows[r].outcome == kRowReplaced;
  if (all) {
    message.Say(IDS_DONE_FIRST_LINE);
    return;
  }
  static constexpr RowOutcome kOutcomes[] = {kRowReplaced, kRowAlreadyNew, kRowSkipped, kRowFailed};
  bool first = true;
  for (int h = 0; h < 4; ++h) {
    bool headed = false;
    for (int r = 0; r < rows.count; ++r) {
      const ResultRow& row = rows.rows[r];
      if (row.outcome != kOutcomes[h]) continue;
      if (!headed) {
        if (!first) message.Line();
        message.Say(IDS_REPLACED_HEADING + h);
      }
      headed = true;
      first = false;
      message.Line().Add(row.found ? row.path.View() : item.oldNames[row.pair < kMaxPairs ? row.pair : 0].View());
      if (row.found && row.delta.noWholeFile) message.Say(IDS_NO_DELTA_FITS);
    }
  }
}

}  // namespace

void TransferFiles(HWND dialog, ApplierSession& session, int chosenItem, const CopyCalls& calls,
                   const RestartManagerCalls* restartManager) {
  const ExchangeItem& item = session.exchangeTable.items[chosenItem < 0 || chosenItem >= kMaxItems ? 0 : chosenItem];
  ResultRows& rows = session.results;
  // Nothing to do: no copy and no backup.
  if (AllAlreadyNew(rows)) {
    Run().exitCode = kExitDone;
    ShowTextBox(dialog, IDS_ALL_ALREADY_NEW, IDS_EXCHANGE_CAPTION, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Files already new are never copied; versions the package does not
  // know, in a package that knows old ones, only when the user says so.
  MarkRowsToLeave(rows, session.knowsOld && !ReplaceUnknown(dialog, rows));
  // The backup keeps the rows to be copied only.
  ResultRows& kept = g_kept;
  kept = rows;
  for (int r = 0; r < kept.count; ++r) kept.rows[r].found = kept.rows[r].found && kept.rows[r].outcome == kRowWaiting;
  // Failed, until every row was replaced.
  Run().exitCode = kExitFailed;
  const TransferPlan plan = PlanTransfer(rows);
  // Under /CLOSEAPPS the programs that hold the kept files close before
  // this program holds them itself (the Restart Manager would count it
  // among them), and start again when the transfer or its put-back is done.
  ClosedPrograms programs(restartManager);
  if (Run().options.closeApps && plan.keptCount > 0) {
    UINT count = 0;
    for (int e = 0; e < plan.keptCount; ++e)
      if (Cp932ToWide(rows.rows[plan.keptRows[e]].path.View(), g_widePaths[count], MAX_PATH + 8))
        g_names[count] = g_widePaths[count], ++count;
    programs.Close(g_names, count);
  }
  // The paths of the kept rows, held from the check to their copies.
  HeldPath held[kMaxResultRows];
  // Every kept file is still the one found, on the path it was found on,
  // before a byte of it is read: else nothing is kept or replaced.
  for (int e = 0; e < plan.keptCount; ++e) {
    const ResultRow& row = rows.rows[plan.keptRows[e]];
    if (held[e].Hold(row)) continue;
    ReleaseHeld(held, plan);
    WideMessage message;
    message.Say(IDS_CHANGED_SINCE_FOUND).Line().Add(row.path.View()).Line().Line();
    message.Say(IDS_NOTHING_REPLACED);
    ShowMessage(dialog, message, IDS_TRANSFER_CAPTION, MB_OK | MB_ICONWARNING);
    return;
  }
  // Every old file is kept before the first is replaced, or none is replaced.
  TransferBackup backup;
  if (!backup.Make(dialog, session, item, kept)) return ReleaseHeld(held, plan);
  bool failed = false;
  for (int r = 0; r < rows.count; ++r) {
    const ResultRow& row = rows.rows[r];
    if (row.outcome != kRowWaiting) continue;
    const int entry = plan.entryOfRow[r];
    WidePath source;
    // A new file is only ever taken from the start folder itself, or
    // rebuilt from a delta there and the old file as it is held.
    CopyResult result{FileStatusOf(ERROR_FILE_NOT_FOUND)};
    const bool rebuild = !row.delta.entry.Empty();
    if (rebuild && row.found && entry >= 0)
      result.status = RebuildFromDelta(session, row, held[entry].File(), source);
    if (entry >= 0) held[entry].ReleaseFile();
    if (row.delta.noWholeFile) result.status = kNoWholeFile;
    else if (rebuild ? result.status.Ok()
                     : row.found && row.pair < kMaxPairs && StartFolderFile(session, item.newNames[row.pair].View(), source))
    {
      backup.WillReplace(r);
      result = CopyRow(dialog, source.CStr(), row, calls, rebuild, backup, r, programs);
    }
    if (rebuild && !result.status.Ok() && !source.View().empty()) DeleteFileW(source.CStr());
    const bool copied = result.status.Ok();
    if (result.mergeIgnored) backup.NoteMergeIgnored(row.path.View());
    backup.Note(r, result.status, row.path.View());
    if (NoteCopy(rows, plan, r, copied)) {
      // One box: the file, the reason and what was put back.
      ReleaseHeld(held, plan);
      return backup.PutBack(dialog);
    }
    if (!copied) {
      ShowTextBox(dialog, IDS_TRANSFER_FAILED, IDS_TRANSFER_CAPTION, MB_OK | MB_ICONWARNING);
      failed = true;
    }
  }
  ReleaseHeld(held, plan);
  programs.Restart();
  Run().exitCode = failed ? kExitFailed : backup.Pending() ? kExitRestartNeeded : kExitDone;
  WideMessage closing;
  AddClosingText(closing, item, rows);
  backup.ShowSuccess(dialog, closing, IDS_EXCHANGE_CAPTION);
}

void RemoveExtractedFiles(const ApplierSession& session) {
  // Only files directly in the start folder: a name with a folder in it
  // would delete something outside the package.
  const auto remove = [&session](std::string_view name) {
    WidePath path;
    if (StartFolderFile(session, name, path)) DeleteFileW(path.CStr());
  };
  ListExtractedNames(session.exchangeTable, session.itemCount, remove);
}

}  // namespace applier
