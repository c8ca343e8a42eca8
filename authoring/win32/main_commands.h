// The menu commands of the main window, by their identifiers.
#pragma once

#include <windows.h>

#include "authoring/win32/main_window_parts.h"

// Runs the command on the window's parts; an identifier that is not on the
// menu does nothing. True when the project path changed.
bool RunMainCommand(MainWindowParts parts, WORD command);
