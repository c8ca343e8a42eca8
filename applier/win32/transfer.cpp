// Path correction, the transfer of the new files and the clean-up of the
// start folder. Every path is built from the start folder, never from the
// current folder, which the file dialog may move.
#include "applier/win32/transfer.h"

#include <restartmanager.h>
#include <shlobj.h>

#include <cstring>

#include "applier/core/package_paths.h"
#include "applier/core/transfer_plan.h"
#include "applier/core/version_texts.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/checked_file.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/delta_source.h"
#include "applier/win32/message_box.h"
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

void ReleaseHeld(HeldPath* held, const TransferPlan& plan) {
  for (int e = 0; e < plan.keptCount; ++e) held[e].Release();
}

// The name of a program that holds the file, as the Restart Manager
// (rstrtmgr.dll from System32, loaded only now) tells it; nothing when it
// cannot.
void AddHolderName(WideMessage& message, const wchar_t* path) {
  WidePath dll;
  HMODULE module = SUCCEEDED(FolderPath(CSIDL_SYSTEM, dll.Data())) &&
                           AppendCp932(dll, "\\rstrtmgr.dll")
                       ? LoadLibraryW(dll.CStr())
                       : nullptr;
  if (!module) return;
  // Left loaded: the run ends soon, and FreeLibrary would cost an import.
  const char* name = "RmStartSession\0RmRegisterResources\0RmGetList\0RmEndSession";
  void* calls[4];
  bool all = true;
  for (int i = 0; i < 4; ++i, name += std::strlen(name) + 1)
    all = (calls[i] = reinterpret_cast<void*>(GetProcAddress(module, name))) && all;
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (all && reinterpret_cast<DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*)>(calls[0])(&session, 0, key) == ERROR_SUCCESS) {
    static RM_PROCESS_INFO holders[4];
    UINT needed = 0, count = 4;
    DWORD reasons = 0;
    using Register = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
    using List = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);
    if (reinterpret_cast<Register>(calls[1])(session, 1, &path, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
        reinterpret_cast<List>(calls[2])(session, &needed, &count, holders, &reasons) == ERROR_SUCCESS && count > 0) {
      holders[0].strAppName[CCH_RM_MAX_APP_NAME] = 0;
      message.Line().Add("使っているプログラム: ").AddWide(holders[0].strAppName);
    }
    reinterpret_cast<DWORD(WINAPI*)(DWORD)>(calls[3])(session);
  }
}

// The row's copy, tried again while another program holds the old file: a
// few times over about a second, then as often as the user asks.
CopyResult CopyRow(HWND dialog, const wchar_t* source, const ResultRow& row, const CopyCalls& calls, bool fresh,
                   TransferBackup& backup, int r) {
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
    // Under /S no one can close the other program: an elevated run has the
    // file replaced at the next restart.
    if (Silent() && !Run().options.closeApps && backup.ReplaceAtRestart(r, source)) return CopyResult();
    const WidePath path(row.path.View());
    WideMessage message;
    message.Add("次のファイルはほかのプログラムが使っています。").Line().Add(row.path.View());
    AddHolderName(message, path.CStr());
    message.Line().Line().Add("そのプログラムを終了して［再試行］を押してください。");
    message.Line().Add("［キャンセル］では、この回に置き換えたファイルを元に戻します。");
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
  message.Add(kUnknownVersionQuestion).Line();
  bool any = false;
  for (int r = 0; r < rows.count; ++r) {
    const ResultRow& row = rows.rows[r];
    if (!row.found || row.outcome != kRowWaiting || row.state != FileState::kUnknown) continue;
    message.Line().Add(row.path.View());
    any = true;
  }
  return !any || ShowMessage(dialog, message, IDS_TRANSFER_CAPTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The closing box's text, code page 932: the first line when every row was
// replaced; else, under a heading each, the files replaced, already new,
// left and not found (by old name). The backup's box adds where the undo is.
const char* ClosingText(const ExchangeItem& item, const ResultRows& rows) {
  static char text[4096];
  std::size_t length = 0;
  const auto add = [&](std::string_view piece) {
    if (length + piece.size() >= sizeof text) return;
    std::memcpy(text + length, piece.data(), piece.size());
    length += piece.size();
  };
  bool all = true;
  for (int r = 0; r < rows.count; ++r) all = all && rows.rows[r].outcome == kRowReplaced;
  if (all) {
    add(kDoneFirstLine);
  } else {
    static constexpr const char* kHeadings[] = {kReplacedHeading, kAlreadyNewHeading, kSkippedHeading, kNotFoundHeading};
    static constexpr RowOutcome kOutcomes[] = {kRowReplaced, kRowAlreadyNew, kRowSkipped, kRowFailed};
    for (int h = 0; h < 4; ++h) {
      bool headed = false;
      for (int r = 0; r < rows.count; ++r) {
        const ResultRow& row = rows.rows[r];
        if (row.outcome != kOutcomes[h]) continue;
        if (!headed) add(length ? "\r\n" : ""), add(kHeadings[h]);
        headed = true;
        add("\r\n");
        add(row.found ? row.path.View() : item.oldNames[row.pair < kMaxPairs ? row.pair : 0].View());
      }
    }
  }
  text[length] = 0;
  return text;
}

}  // namespace

void TransferFiles(HWND dialog, ApplierSession& session, int chosenItem, const CopyCalls& calls) {
  const ExchangeItem& item = session.exchangeTable.items[chosenItem < 0 || chosenItem >= kMaxItems ? 0 : chosenItem];
  ResultRows& rows = session.results;
  // Nothing to do: no copy and no backup.
  if (AllAlreadyNew(rows)) {
    Run().exitCode = kExitDone;
    ShowMessageBox(dialog, kAllAlreadyNewText, "交換作業", MB_OK | MB_ICONINFORMATION);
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
  // The paths of the kept rows, held from the check to their copies.
  HeldPath held[kMaxResultRows];
  // Every kept file is still the one found, on the path it was found on,
  // before a byte of it is read: else nothing is kept or replaced.
  for (int e = 0; e < plan.keptCount; ++e) {
    const ResultRow& row = rows.rows[plan.keptRows[e]];
    if (held[e].Hold(row)) continue;
    ReleaseHeld(held, plan);
    WideMessage message;
    message.Add("見つけた後でファイルが変わりました。").Line().Add(row.path.View()).Line().Line();
    message.Add("ファイルは置き換えていません。");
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
      result = CopyRow(dialog, source.CStr(), row, calls, rebuild, backup, r);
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
      ShowMessageBox(dialog, "ファイル転送に失敗しました", "ファイル転送", MB_OK | MB_ICONWARNING);
      failed = true;
    }
  }
  ReleaseHeld(held, plan);
  Run().exitCode = failed ? kExitFailed : backup.Pending() ? kExitRestartNeeded : kExitDone;
  backup.ShowSuccess(dialog, ClosingText(item, rows), "交換作業");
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
