// The create menu's build sequences. Each runs its steps in order, stops at
// the first one that failed or was cancelled (that step has shown its own
// message), and reports completion only when every step succeeded.
#pragma once

#include "authoring/win32/main_window_parts.h"

void BuildAll(MainWindowParts parts);                    // 37833
void BuildText(MainWindowParts parts);                   // 37832
void BuildArchive(MainWindowParts parts);                // 37834
void BuildSelfExtractingArchive(MainWindowParts parts);  // 37835
