// The applier's message boxes: every box of a run goes through ShowBox.
// It logs the box's text when the run has a log (applier/win32/run_log.h)
// and, under /S, shows nothing: the answer is then the cautious one (OK,
// No, Cancel), so a silent run never waits for anyone.
#pragma once

#include <windows.h>

namespace applier {

int ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Text `text` of the program's tables under caption `caption`, in the
// user's language.
int ShowTextBox(HWND owner, UINT text, UINT caption, UINT type);

}  // namespace applier
