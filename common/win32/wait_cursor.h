// The hourglass while an operation blocks the thread, shared by both
// programs. Windows builds only.
#pragma once

#include <windows.h>

#include "common/win32/wide_text.h"

// Shows the wait cursor while it lives and puts the previous cursor back on
// every way out, early returns and exceptions included.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, WideResourceId(IDC_WAIT)))) {}
  ~WaitCursor() { SetCursor(previous_); }
  // A message box or dialog shown meanwhile leaves its own cursor behind:
  // call this after one when more of the work follows.
  static void ShowAgain() { SetCursor(LoadCursorW(nullptr, WideResourceId(IDC_WAIT))); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
