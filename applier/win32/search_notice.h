// Search notice, dialog 3: shown while the fixed drives are searched on a
// thread of their own; closing it stops the search.
#pragma once

#include <windows.h>

#include <string_view>

#include "applier/win32/applier_session.h"
#include "applier/win32/drive_search.h"

namespace applier {

// Created with the run's ApplierSession as its parameter.
INT_PTR CALLBACK SearchNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the old name searched and the folder being walked, painting at once.
void ShowSearchProgress(ApplierSession& session, HWND notice, std::string_view name, std::string_view folder);
// Runs the job's search on its thread with the notice over owner, reading
// this thread's messages meanwhile (the notice moves and repaints, and shows
// the folders the thread offers). False when the user closed the notice
// (close box or Esc): the walk then stopped at its next entry. The thread
// has ended when this returns. After a whole search, `then` runs while the
// notice is still up.
bool SearchWithNotice(HWND owner, ApplierSession& session, DriveSearchJob& job,
                      FunctionRef<void(HWND notice)> then = {});

}  // namespace applier
