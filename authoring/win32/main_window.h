// The authoring tool's only top-level window: the file list, the status bar
// and the message loop. The window holds the run's session from its
// creation; its parts (main_window_parts.h) carry it to every command.
#pragma once

#include <windows.h>

#include "authoring/win32/main_window_parts.h"

// False when the class could not be registered.
bool RegisterMainWindowClass(HINSTANCE instance);

// Creates the window, centred on the screen, holding `session`, which must
// outlive it; its WM_CREATE loads the folder memory into the session,
// builds the list and the status bar and reopens the last project.
HWND CreateMainWindow(HINSTANCE instance, AuthoringSession& session);

// Runs until WM_QUIT, giving the session's modeless dialogs their keys;
// returns the quit code.
int RunMessageLoop(const AuthoringSession& session);

// The window, its list, its status bar and its session; all null for a
// window that is no main window (or one being destroyed).
MainWindowParts PartsOfMainWindow(HWND window);

// Puts the session's project path into the status bar's only part (nothing
// without a status bar).
void ShowProjectPath(MainWindowParts parts);
