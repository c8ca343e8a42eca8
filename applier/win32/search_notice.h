// Search notice, dialog 3: shown while the fixed drives are searched.
#pragma once

#include <windows.h>

#include <string_view>

#include "applier/win32/applier_session.h"

namespace applier {

// Created with the run's ApplierSession as its parameter.
INT_PTR CALLBACK SearchNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the folder being walked, at most every 100 ms, painting at once:
// the search blocks the thread, so no message loop would paint it.
void ShowSearchProgress(ApplierSession& session, HWND notice, std::string_view folder);

}  // namespace applier
