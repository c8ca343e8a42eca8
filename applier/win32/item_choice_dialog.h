// Item choice, dialog 2: the title texts and the combo box of item names.
#pragma once

#include <windows.h>

namespace applier {

// Created with the run's ApplierSession as its parameter.
INT_PTR CALLBACK ItemChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace applier
