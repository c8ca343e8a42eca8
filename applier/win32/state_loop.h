// Start-up and state loop: one dialog at a time, chosen by the session's
// state. Every dialog of the loop is created with its ApplierSession as the
// creation parameter.
#pragma once

#include <windows.h>

#include "applier/win32/applier_session.h"

namespace applier {

// The whole run on a session of its own: start folder, description, state
// loop, clean-up.
void RunApplier();
// The current folder, the package's, into the session's start folder.
void ReadStartFolder(ApplierSession& session);
// The same run on a fresh session that the caller holds.
void RunApplierSession(ApplierSession& session);
// Creates the dialog with the session, places it from the screen size and
// width W, and runs the thread's message loop until the dialog's WM_DESTROY
// posts the quit.
void RunDialog(ApplierSession& session, int resource, DLGPROC procedure, int width);

}  // namespace applier
