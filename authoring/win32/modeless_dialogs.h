// The open modeless dialogs, so that the main message loop can give them
// their keyboard messages (Tab, Shift+Tab, Esc) through IsDialogMessageW.
// One set lives in the run's session.
#pragma once

#include <windows.h>

#include <vector>

class ModelessDialogs {
 public:
  void Register(HWND dialog);    // at WM_INITDIALOG
  void Unregister(HWND dialog);  // at WM_DESTROY

  // True when the message belonged to one of them and was handled there.
  bool Route(MSG& message) const;

 private:
  std::vector<HWND> open_;
};
