// The title editor (dialog 5): the four texts of the title block. The boxes
// are a working copy; OK writes all four, so the last OK decides them all.
#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/dialogs.h"
#include "authoring/win32/modeless_dialogs.h"
#include "authoring/win32/authoring_state.h"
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

void LoadTitleTexts(HWND dialog) {
  for (const TitleBox& box : kTitleBoxes) SetControlText(dialog, box.control, (g_model.titleBlock.*box.text).View());
}

// All four or none: a text with a character code page 932 lacks keeps the
// editor open with the author's texts, and the title block as it was.
bool StoreTitleTexts(HWND dialog) {
  TitleBlock typed = g_model.titleBlock;
  for (const TitleBox& box : kTitleBoxes)
    if (!ReadTypedText(dialog, box.control, "タイトルの編集", typed.*box.text)) return false;
  g_model.titleBlock = typed;
  return true;
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only hides.
INT_PTR CALLBACK TitleEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      RegisterModelessDialog(dialog);
      LoadTitleTexts(dialog);
      return TRUE;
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
      UnregisterModelessDialog(dialog);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

void OpenTitleEditor(HWND owner) {
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TITLE_EDITOR), owner,
                                   TitleEditorProc, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
}
