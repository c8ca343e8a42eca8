// Item choice, dialog 2: the title texts and the combo box of item names.
#include "applier/win32/item_choice_dialog.h"

#include "applier/core/item_choice.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/message_box.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/string_table.h"
#include "common/win32/title_paint.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

void FillItemChoice(HWND dialog, ApplierSession& session) {
  HWND combo = GetDlgItem(dialog, IDC_ITEM_COMBO);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const ExchangeTable& table = session.exchangeTable;
  const int count = CountNamedItems(table);
  for (int record = 0; record < count; ++record) {
    const WideText<Text256::Size()> name(table.items[record].name.View());
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.CStr()));
    // The list is sorted: each entry remembers its record.
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, at, record);
  }
  const WideText<Text256::Size()> first(table.items[0].name.View());
  SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(first.CStr()));
  session.itemCount = count;
}

// The comments and the creator line go into their labels, which the
// template lays out from the dialog's font; only the title is painted, at
// the top, above the face.
void ShowTitleBlock(HWND dialog, const ApplierSession& session) {
  const TitleBlock& titles = session.titleBlock;
  const Text256* const texts[] = {&titles.comment1, &titles.comment2, &titles.creator};
  for (int i = 0; i < 3; ++i) {
    const WideText<Text256::Size()> wide(texts[i]->View());
    SetDlgItemTextW(dialog, IDC_ITEM_COMMENT1 + i, wide.CStr());
  }
}

void ChooseItem(HWND dialog, ApplierSession& session) {
  // Compared as code page 932 bytes; a text the code page cannot hold names
  // no item.
  WideText<Text256::Size()> typed;
  GetDlgItemTextW(dialog, IDC_ITEM_COMBO, typed.Data(), typed.Size());
  typed.Terminate();
  Text256 text;
  StoreWide(typed.View(), text);
  HWND combo = GetDlgItem(dialog, IDC_ITEM_COMBO);
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  const int picked = selected == CB_ERR ? -1 : static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, selected, 0));
  const int chosen = FindChosenItem(session.exchangeTable, session.itemCount, text.View(), picked);
  if (chosen < 0) {
    // Applying some other item than the one named would rewrite the wrong files.
    ShowTextBox(dialog, IDS_NO_SUCH_ITEM, IDS_PROGRAM_CAPTION, MB_OK | MB_ICONWARNING);
    return;
  }
  session.chosenItem = chosen;
  LeaveDialog(dialog, session, kStateResults);
}

}  // namespace

INT_PTR CALLBACK ItemChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ApplierSession* session = SessionOfDialog(dialog, message, lParam);
  if (!session) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      ShowDialogTexts(dialog, IDS_ITEM_CHOICE_TEXTS, IDC_ITEM_CREDIT - 100);
      FillItemChoice(dialog, *session);
      ShowTitleBlock(dialog, *session);
      return TRUE;
    case WM_PAINT:
      PaintPlacedTexts(dialog, {{session->titleBlock.title.View(), 3, 4}});
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ITEM_APPLY) ChooseItem(dialog, *session);
      if (LOWORD(wParam) == IDC_ITEM_QUIT) LeaveDialog(dialog, *session, kStateFinish);
      return TRUE;
  }
  return HandleDialogEnd(dialog, message, *session) ? TRUE : FALSE;
}

}  // namespace applier
