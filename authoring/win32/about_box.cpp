#include "authoring/win32/about_box.h"

#include "authoring/win32/resources/resource_ids.h"

namespace {
// What an open box holds: its picture and the dialogs it is registered with.
struct AboutBox {
  AboutPicture picture;
  ModelessDialogs* dialogs = nullptr;
};

constexpr int kPictureSize = 64;
constexpr int kPictureLeft = 50;
constexpr int kPictureTop = 30;

void LoadAboutPicture(HWND box, ModelessDialogs& dialogs) {
  auto* state = new AboutBox;
  state->dialogs = &dialogs;
  AboutPicture* picture = &state->picture;
  picture->picture = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_PICTURE),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  picture->memory = CreateCompatibleDC(nullptr);
  if (picture->picture) picture->replaced = SelectObject(picture->memory, picture->picture);
  SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  dialogs.Register(box);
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
  auto* state = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(box, DWLP_USER));
  if (!state) return;
  state->dialogs->Unregister(box);
  AboutPicture* picture = &state->picture;
  if (picture->replaced) SelectObject(picture->memory, picture->replaced);
  DeleteDC(picture->memory);
  if (picture->picture) DeleteObject(picture->picture);
  delete state;
  SetWindowLongPtrW(box, DWLP_USER, 0);
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only
// hides, and its picture would never be freed.
INT_PTR CALLBACK AboutBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      LoadAboutPicture(box, reinterpret_cast<AuthoringSession*>(lParam)->dialogs);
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
      FreeAboutPicture(box);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

const AboutPicture* AboutPictureOf(HWND box) {
  if (!IsWindow(box) || reinterpret_cast<DLGPROC>(GetWindowLongPtrW(box, DWLP_DLGPROC)) != AboutBoxProc) return nullptr;
  const auto* state = reinterpret_cast<const AboutBox*>(GetWindowLongPtrW(box, DWLP_USER));
  return state ? &state->picture : nullptr;
}

void OpenAboutBox(MainWindowParts parts) {
  HWND box = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT_BOX), parts.window,
                                AboutBoxProc, reinterpret_cast<LPARAM>(parts.session));
  ShowWindow(box, SW_SHOWNORMAL);
}
