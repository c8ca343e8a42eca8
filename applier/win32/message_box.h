// The applier's message boxes: every box of a run goes through ShowBox.
// It logs the box's text when the run has a log (applier/win32/run_log.h)
// and, under /S, shows nothing: the answer is then the cautious one (OK,
// No, Cancel), so a silent run never waits for anyone.
#pragma once

#include <windows.h>

namespace applier {

int ShowBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Texts in code page 932, shown through the wide call whatever the
// system's code page.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace applier
