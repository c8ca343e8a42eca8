// The edit menu's file list commands: add a file, add a folder's entries,
// delete the selected rows.
#pragma once

#include <windows.h>

#include <string_view>

#include "authoring/win32/main_window_parts.h"

void AddFile(MainWindowParts parts);
void AddFolder(MainWindowParts parts);
// AddFolder once the folder is chosen: its entries without subfolders'
// contents, appended; the folder becomes the last-used one.
void AddFolderEntries(MainWindowParts parts, std::string_view folder);
void DeleteSelectedRows(MainWindowParts parts);
