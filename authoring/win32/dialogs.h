// The modeless dialogs the main window opens. Each call creates a new
// dialog owned by the main window; several may be open at once.
#pragma once

#include <windows.h>

#include "authoring/win32/main_window_parts.h"

void OpenItemEditor(MainWindowParts parts);  // dialog 3, command 37836; owner parts.window
void OpenTitleEditor(HWND owner);  // dialog 5, command 37837
void OpenAboutBox(HWND owner);     // dialog 2, command 52
