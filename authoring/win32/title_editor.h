// The title editor: the four texts of the session's title block.
#pragma once

#include "authoring/win32/main_window_parts.h"

// Creates a new editor owned by the main window; several may be open at once.
void OpenTitleEditor(MainWindowParts parts);
