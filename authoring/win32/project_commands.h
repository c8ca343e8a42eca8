// The file menu's project commands: new, open, save, save as and exit.
#pragma once

#include <string>

#include "authoring/win32/main_window_parts.h"

// Each returns true when the project path changed: the window then shows
// it in its status bar. For the two saves that is when the project file was
// written; false when the dialog was cancelled, the name refused or the
// write failed (its message shown).
bool NewProject(MainWindowParts parts);
bool OpenProject(MainWindowParts parts);
// OpenProject once the file is chosen: reads it, and on success it becomes
// the project.
bool OpenProjectFile(MainWindowParts parts, const std::string& path);
bool SaveProject(MainWindowParts parts);
bool SaveProjectAs(MainWindowParts parts);

// Asks whether to save when the model has content, writes the folder memory
// and destroys the window; does nothing more when the author cancels or the
// save that was asked for did not happen.
void RunExitSequence(MainWindowParts parts);
