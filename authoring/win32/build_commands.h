// The create menu's build sequences. Each runs its steps in order, stops at
// the first one that failed or was cancelled (that step has shown its own
// message), and reports completion only when every step succeeded.
#pragma once

#include <windows.h>

void BuildAll(HWND owner);                    // 37833
void BuildText(HWND owner);                   // 37832
void BuildArchive(HWND owner);                // 37834
void BuildSelfExtractingArchive(HWND owner);  // 37835
