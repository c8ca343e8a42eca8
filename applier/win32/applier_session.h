// Everything one run of the applier holds, in one record: the state loop
// owns it and hands it to each dialog as the dialog's creation parameter;
// the dialog keeps it in its user data. A fresh record is all zero.
#pragma once

#include <windows.h>

#include <cstdint>

#include "applier/core/applier_tables.h"
#include "applier/core/result_rows.h"
#include "common/description_format.h"
#include "common/fixed_text.h"
#include "common/version_list.h"
#include "common/win32/wide_text.h"

namespace applier {

// A column head in the user's language, at most 19 units. Plain units, not
// a WideText: the session stays all zero, in .bss rather than in the file.
struct ColumnDescriptor {
  wchar_t header[20];
  int width = 0;
};

// About 5 MB: held in static storage or on the heap, never on a stack.
// The small values come first, the tables last.
struct ApplierSession {
  std::int32_t applierState = kStateFinish;
  std::int32_t itemCount = 0;
  std::int32_t chosenItem = 0;
  int screenWidth = 0;
  int screenHeight = 0;

  // The results dialog's list.
  HWND resultsList = nullptr;
  // The package's version list (Tarvelmond.ver) of the chosen item, read
  // as the results dialog starts: none in a package made without it, which
  // then takes the first file of each name and judges none.
  bool hasVersionList = false;
  bool knowsOld = false;  // some pair of the item knows an old version

  // The start folder as the system gives it: every path of the package's
  // files is built from this UTF-16 form (a user's profile may hold ü, é or
  // Hangul, and 8.3 names may be off). startFolder is its code page 932
  // form for the search, empty when it has none. (A plain array: the record
  // stays all zero.)
  wchar_t startPath[MAX_PATH + 8] = {};
  Text256 startFolder;
  Text256 searchText;    // what the search notice paints: the old name searched
  Text256 searchFolder;  // and, as its second line, the folder being walked
  ColumnDescriptor columns[kResultColumns];  // of the results list
  // What the search found, row r of the results list; the list only shows it.
  ResultRows results;

  // Read once from the description at start, only read afterwards.
  RawText rawText{};
  TitleBlock titleBlock;
  ExchangeTable exchangeTable;
  PairVersions versions[kMaxPairs];  // by pair, all unlisted without a version list
};

// The start folder's file of that plain name, in UTF-16 (the start
// folder's own form); false when the name is not plain or the path does
// not fit.
bool StartFolderFile(const ApplierSession& session, std::string_view name, WidePath& path);
// The session of a dialog procedure's dialog: taken from WM_INITDIALOG's
// parameter into the dialog's user data, read from there afterwards; null
// for the messages before WM_INITDIALOG.
// The record a dialog was created with (DialogBoxParamW's, CreateDialogParamW's
// last argument), kept with the dialog from WM_INITDIALOG on; null before.
void* RecordOfDialog(HWND dialog, UINT message, LPARAM lParam);
inline ApplierSession* SessionOfDialog(HWND dialog, UINT message, LPARAM lParam) {
  return static_cast<ApplierSession*>(RecordOfDialog(dialog, message, lParam));
}
// Ends a dialog of the state loop: its message loop returns and the loop
// goes on in state `next`.
void LeaveDialog(HWND dialog, ApplierSession& session, std::int32_t next);
// What every dialog of the loop does on WM_CLOSE (the run finishes) and
// WM_DESTROY (its message loop quits); false for every other message.
bool HandleDialogEnd(HWND dialog, UINT message, ApplierSession& session);

}  // namespace applier
