// The file menu's project commands: new, open, save, save as.
#pragma once

#include <windows.h>

#include <string>

void NewProject();
void OpenProject(HWND owner);
// OpenProject once the file is chosen: reads it, and on success it becomes
// the project and its path is shown.
void OpenProjectFile(HWND owner, const std::string& path);
// True when the project file was written; false when the dialog was
// cancelled, the name refused or the write failed (its message shown).
bool SaveProject(HWND owner);
bool SaveProjectAs(HWND owner);
