// The main window's parts, handed by value to the commands that work on
// them, so that no command has to reach back into the window.
#pragma once

#include <windows.h>

#include "authoring/win32/authoring_session.h"

struct MainWindowParts {
  HWND window = nullptr;     // the owner of every box and dialog a command shows
  HWND list = nullptr;       // the file list
  HWND statusBar = nullptr;  // the project path, shown by the window itself
  AuthoringSession* session = nullptr;  // the run's state, held by the window
};
