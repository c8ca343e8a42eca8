// Results, dialog 5: where each old file of the chosen item was found.
#pragma once

#include <windows.h>

#include "applier/core/applier_tables.h"
#include "applier/core/tree_search.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/drive_search.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"

namespace applier {

// Created with the run's ApplierSession as its parameter.
INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CreateResultsList(HWND dialog, ApplierSession& session);
// The selected row's path from a file dialog, with that file's size, time
// and identity, in the session's row and the list's cells.
void CorrectPath(HWND dialog, ApplierSession& session);
// Column 4's text for a state cell in `language`: the state's name, then
// " ほか N 件" (in English " and N more") when it counts others.
using StateText = WideText<40>;
StateText StateCellText(StateCell cell, LANGID language = UiLanguage());
// Columns `first` to 2 of list row r (the row's path, size and time) and
// column 4, its state.
void ShowRowCells(HWND list, int r, const ResultRow& row, int first = 0);
// The rows of each of the item's first `pairs` pairs (AddPairRows), from
// the search's matches; a pair without any gets its box, while the search
// notice (when given) shows its old name, and the "c:\" row.
void FillResultsList(HWND dialog, ApplierSession& session, const ExchangeItem& item, const FoundMatches& matches,
                     int pairs, HWND notice = nullptr);

// The chosen item's part of the start folder's version list into the
// session (hasVersionList, knowsOld, versions); false when the list is there
// but cannot be read or is damaged.
bool ReadItemVersionList(ApplierSession& session, int item, int pairs);

}  // namespace applier
