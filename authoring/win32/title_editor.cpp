// The title editor: the four texts of the title block. The boxes are a
// working copy; OK writes all four, so the last OK decides them all.
#include "authoring/win32/title_editor.h"

#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"

namespace {
struct TitleBox {
  int control;
  Text256 TitleBlock::*text;
};
// In the order of the store.
constexpr TitleBox kTitleBoxes[] = {
    {IDC_TITLE_TEXT, &TitleBlock::title},
    {IDC_TITLE_COMMENT1, &TitleBlock::comment1},
    {IDC_TITLE_COMMENT2, &TitleBlock::comment2},
    {IDC_TITLE_CREATOR, &TitleBlock::creator},
};

AuthoringSession& SessionOf(HWND dialog) {
  return *reinterpret_cast<AuthoringSession*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void LoadTitleTexts(HWND dialog) {
  const TitleBlock& block = SessionOf(dialog).model.titleBlock;
  for (const TitleBox& box : kTitleBoxes) SetControlText(dialog, box.control, (block.*box.text).View());
}

// All four or none: a text with a character code page 932 lacks keeps the
// editor open with the author's texts, and the title block as it was.
bool StoreTitleTexts(HWND dialog) {
  TitleBlock& block = SessionOf(dialog).model.titleBlock;
  TitleBlock typed = block;
  for (const TitleBox& box : kTitleBoxes)
    if (!ReadTypedText(dialog, box.control, IDS_TITLE_EDITOR_CAPTION, typed.*box.text)) return false;
  block = typed;
  return true;
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only hides.
INT_PTR CALLBACK TitleEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SessionOf(dialog).dialogs.Register(dialog);
      LoadTitleTexts(dialog);
      // The first box, not OK (first in the template's tab order), where
      // the author's first space or Enter would close the editor. FALSE:
      // the focus is set already.
      SetFocus(GetDlgItem(dialog, IDC_TITLE_TEXT));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_DIALOG_OK:
          if (StoreTitleTexts(dialog)) DestroyWindow(dialog);
          break;
        case IDC_TITLE_CANCEL:  // the label of the same number sends nothing
        case IDCANCEL:          // Esc
          DestroyWindow(dialog);
          break;
      }
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (GetWindowLongPtrW(dialog, DWLP_USER)) SessionOf(dialog).dialogs.Unregister(dialog);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

void OpenTitleEditor(MainWindowParts parts) {
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TITLE_EDITOR), parts.window,
                                   TitleEditorProc, reinterpret_cast<LPARAM>(parts.session));
  ShowWindow(dialog, SW_SHOWNORMAL);
}
