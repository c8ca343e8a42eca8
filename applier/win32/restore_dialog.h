// The undo: 元に戻す.exe started in its backup folder finds no description
// there but a restore list, shows the files it will put back and, on its
// 元に戻す button, puts back each one whose file still holds the bytes the
// transfer wrote (asking about every other one), says what it did and
// offers to delete the backup folder.
#pragma once

#include <windows.h>

namespace applier {

// True when the current folder holds a restore list: the undo has run (or
// said why it could not). False when there is none.
bool RunUndoIfListed();

INT_PTR CALLBACK RestoreDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace applier
