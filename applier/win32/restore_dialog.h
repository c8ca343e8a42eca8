// The undo: 元に戻す.exe (or this program under any name) whose own folder
// holds a restore list shows the files it will put back and, on its 元に戻す
// button, puts back each one whose file still holds the bytes the transfer
// wrote (asking about every other one), says what it did and offers to
// delete the backup folder. The folder is the program's own, whatever the
// current folder was at its start.
//
// Whom it trusts: the list and every copy are opened as plain files of that
// folder (no reparse point, no second name, the final path checked on the
// handle); a copy is written back only with the size and SHA-256 the list
// gives; an elevated undo takes only a list whose SHA-256 an elevated run
// recorded (backup_folder.h), since the folder's parent is the user's and
// any process of the user can write a list there. Nothing is ever
// scheduled for deletion at the next start of Windows.
#pragma once

#include <windows.h>

namespace applier {

// True when the program's own folder holds a restore list, or the program
// is 元に戻す.exe whose list is gone: the undo has run (or said why it could
// not, or that everything is back already). False otherwise, with the
// current folder as it was.
bool RunUndoIfListed();

INT_PTR CALLBACK RestoreDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace applier
