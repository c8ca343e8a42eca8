#include "applier/win32/applier_session.h"

namespace applier {

ApplierSession* SessionOfDialog(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  return reinterpret_cast<ApplierSession*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

}  // namespace applier
