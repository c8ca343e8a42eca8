// The authoring tool's only top-level window: the file list, the status bar
// and the message loop. Its handles live here for the life of the window.
#pragma once

#include <windows.h>

constexpr const char* kMainWindowClass = "Main Window";
constexpr const char* kMainWindowTitle = "SetTarvelmond Ver1.00";
constexpr int kMainWindowWidth = 600;
constexpr int kMainWindowHeight = 400;

// False when the class could not be registered.
bool RegisterMainWindowClass(HINSTANCE instance);

// Creates the window, centred on the screen; its WM_CREATE loads the folder
// memory, builds the list and the status bar and reopens the last project.
HWND CreateMainWindow(HINSTANCE instance);

// Runs until WM_QUIT; returns its code.
int RunMessageLoop();

HWND MainWindow();
HWND FileListControl();  // the list view, control 300; null when no window
HWND StatusBarControl();

// Puts the project path into the status bar's only part (nothing without one).
void ShowProjectPath(HWND statusBar);
