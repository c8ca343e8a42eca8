// The edit menu's file list commands: add a file, add a folder's entries,
// delete the selected rows.
#pragma once

#include <windows.h>

void AddFile(HWND owner);
void AddFolder(HWND owner);
void DeleteSelectedRows();

// The folder dialog's callback: selects the folder passed as its data.
int CALLBACK SelectInitialFolder(HWND dialog, UINT message, LPARAM lParam, LPARAM data);
