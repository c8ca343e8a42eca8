// The file menu's project commands: new, open, save, save as.
#pragma once

#include <windows.h>

void NewProject();
void OpenProject(HWND owner);
void SaveProject(HWND owner);
void SaveProjectAs(HWND owner);
