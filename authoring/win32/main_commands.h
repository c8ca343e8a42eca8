// The menu commands of the main window, by their identifiers.
#pragma once

#include <windows.h>

// Runs the command; an identifier that is not on the menu does nothing.
void RunMainCommand(HWND window, WORD command);
