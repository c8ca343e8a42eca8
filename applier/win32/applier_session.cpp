/*
 * Ties a dialog to its session through the dialog's user data and ends it by naming the next
 * state.
 */
#include "applier/win32/applier_session.h"

namespace applier {

ApplierSession* SessionOfDialog(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  return reinterpret_cast<ApplierSession*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void LeaveDialog(HWND dialog, ApplierSession& session, std::int32_t next) {
  // Stored first: DestroyWindow sends WM_DESTROY, which posts the quit, before it returns.
  session.applierState = next;
  DestroyWindow(dialog);
}

bool HandleDialogEnd(HWND dialog, UINT message, ApplierSession& session) {
  switch (message) {
    case WM_CLOSE:
      LeaveDialog(dialog, session, kStateFinish);
      return true;
    case WM_DESTROY:
      PostQuitMessage(0);
      return true;
  }
  return false;
}

}  // namespace applier
