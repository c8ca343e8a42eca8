// The applier's message boxes: texts in code page 932, shown through the
// wide call whatever the system's code page.
#pragma once

#include <windows.h>

namespace applier {

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace applier
