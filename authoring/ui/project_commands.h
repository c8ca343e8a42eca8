// The file menu's project commands: new, open, save, save as.
#pragma once

#include <windows.h>

void NewProject();
void OpenProject(HWND owner);
// True when the project file was written; false when the dialog was
// cancelled, the name refused or the write failed (its message shown).
bool SaveProject(HWND owner);
bool SaveProjectAs(HWND owner);
