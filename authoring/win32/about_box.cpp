/*
 * Runs the about box as a modeless dialog whose picture is kept in the window's DWLP_USER slot.
 * WM_INITDIALOG registers the box and fills the slot, WM_PAINT copies from it, and OK, Cancel or
 * closing lead to WM_DESTROY, which unregisters the box and frees the picture. Code outside the
 * dialog procedure reaches the same slot through AboutPictureOf.
 */
#include "authoring/win32/about_box.h"

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/dialogs.h"
#include "authoring/win32/modeless_dialogs.h"

namespace {
constexpr int kPictureSize = 64;
constexpr int kPictureLeft = 50;
constexpr int kPictureTop = 30;

void LoadAboutPicture(HWND box) {
  auto* picture = new AboutPicture;
  picture->picture = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_PICTURE),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  picture->memory = CreateCompatibleDC(nullptr);
  // Selecting returns the bitmap the context held at first, kept so that it can be put back; it
  // stays null when the picture did not load.
  if (picture->picture) picture->replaced = SelectObject(picture->memory, picture->picture);
  SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(picture));
}

void DrawAboutPicture(HWND box) {
  // BeginPaint and EndPaint run even without a picture: they validate the update region, or
  // WM_PAINT would keep coming.
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(box, &paint);
  if (const AboutPicture* picture = AboutPictureOf(box); picture && picture->picture)
    BitBlt(screen, kPictureLeft, kPictureTop, kPictureSize, kPictureSize, picture->memory, 0, 0, SRCCOPY);
  EndPaint(box, &paint);
}

void FreeAboutPicture(HWND box) {
  auto* picture = reinterpret_cast<AboutPicture*>(GetWindowLongPtrW(box, DWLP_USER));
  if (!picture) return;
  // A bitmap cannot be deleted while a context holds it, so the first one goes back in before the
  // deletes.
  if (picture->replaced) SelectObject(picture->memory, picture->replaced);
  DeleteDC(picture->memory);
  if (picture->picture) DeleteObject(picture->picture);
  delete picture;
  SetWindowLongPtrW(box, DWLP_USER, 0);
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only
// hides, and its picture would never be freed.
INT_PTR CALLBACK AboutBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      RegisterModelessDialog(box);
      LoadAboutPicture(box);
      return TRUE;
    case WM_PAINT:
      DrawAboutPicture(box);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_DIALOG_OK || LOWORD(wParam) == IDCANCEL) DestroyWindow(box);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(box);
      return TRUE;
    case WM_DESTROY:
      UnregisterModelessDialog(box);
      FreeAboutPicture(box);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

const AboutPicture* AboutPictureOf(HWND box) {
  // The dialog procedure identifies the box, since another dialog's DWLP_USER could hold an
  // unrelated pointer.
  if (!IsWindow(box) || reinterpret_cast<DLGPROC>(GetWindowLongPtrW(box, DWLP_DLGPROC)) != AboutBoxProc) return nullptr;
  return reinterpret_cast<const AboutPicture*>(GetWindowLongPtrW(box, DWLP_USER));
}

void OpenAboutBox(HWND owner) {
  HWND box = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT_BOX), owner, AboutBoxProc, 0);
  ShowWindow(box, SW_SHOWNORMAL);
}
