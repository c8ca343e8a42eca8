/*
 * Opens a modeless dialog and returns while it is still showing. Its procedure registers the
 * window when it is initialised and unregisters it on WM_DESTROY, so the entry goes away whichever
 * route closed it.
 */
#include "authoring/resources/resource_ids.h"
#include "authoring/ui/dialogs.h"
#include "authoring/ui/modeless_dialogs.h"

namespace {
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      RegisterModelessDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      // DestroyWindow, not EndDialog, which is for modal dialogs only.
      if (LOWORD(wParam) == IDC_DIALOG_OK || LOWORD(wParam) == 102 || LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      UnregisterModelessDialog(dialog);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

void OpenAboutBox(HWND owner) {
  HWND dialog = CreateDialogParamA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)),
                                   MAKEINTRESOURCEA(IDD_ABOUT_BOX), owner, DialogProc, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
}
