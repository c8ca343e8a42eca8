// The open modeless dialogs, so that the main message loop can give them
// their keyboard messages (Tab, Shift+Tab, Esc) through IsDialogMessageW.
#pragma once

#include <windows.h>

void RegisterModelessDialog(HWND dialog);    // at WM_INITDIALOG
void UnregisterModelessDialog(HWND dialog);  // at WM_DESTROY

// True when the message belonged to one of them and was handled there.
bool RouteToModelessDialog(MSG& message);
