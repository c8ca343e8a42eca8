// The exchange item editor: the list of item names, a working copy that
// reaches the session's table at OK.
#pragma once

#include "authoring/win32/main_window_parts.h"

// Creates a new editor owned by the main window; several may be open at
// once. Each keeps the parts and hands them on to the pair editors it opens.
void OpenItemEditor(MainWindowParts parts);
