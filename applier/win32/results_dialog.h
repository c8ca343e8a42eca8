// Results, dialog 5: where each old file of the chosen item was found.
#pragma once

#include <windows.h>

#include "applier/core/applier_tables.h"
#include "applier/core/tree_search.h"
#include "applier/win32/applier_session.h"

namespace applier {

// Created with the run's ApplierSession as its parameter.
INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CreateResultsList(HWND dialog, ApplierSession& session);
// Row i for pair i of the item, from the search's wanted[i]; a pair not
// found (or whose file went away since) gets its box and the "c:\" row.
void FillResultsList(HWND dialog, ApplierSession& session, const ExchangeItem& item,
                     Span<const WantedFile> wanted);

}  // namespace applier
