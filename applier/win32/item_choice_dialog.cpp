// Item choice, dialog 2: the title texts and the combo box of item names.
#include "applier/win32/item_choice_dialog.h"

#include "applier/core/item_choice.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/title_paint.h"

namespace applier {

namespace {

// Fills the combo from the first CountNamedItems records and keeps that count in the session,
// where ChooseItem needs it to look a name up. The list is emptied first, so a second call adds no
// duplicates.
void FillItemChoice(HWND dialog, ApplierSession& session) {
  HWND combo = GetDlgItem(dialog, IDC_ITEM_COMBO);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const ExchangeTable& table = session.exchangeTable;
  const int count = CountNamedItems(table);
  for (int record = 0; record < count; ++record) {
    const LRESULT at =
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table.items[record].name.CStr()));
    // The list is sorted: each entry remembers its record.
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, at, record);
  }
  // This sets only the combo's text, not its selection: CB_GETCURSEL still gives CB_ERR until an
  // entry is picked, and ChooseItem then passes on the text with -1.
  SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(table.items[0].name.CStr()));
  session.itemCount = count;
}

void PaintTitleBlock(HWND dialog, const ApplierSession& session) {
  const TitleBlock& titles = session.titleBlock;
  PaintPlacedTexts(dialog, {{titles.title.View(), 3, 4},
                            {titles.comment1.View(), 8, 32},
                            {titles.comment2.View(), 8, 52},
                            {titles.creator.View(), 8, 222}});
}

void ChooseItem(HWND dialog, ApplierSession& session) {
  Text256 text;
  GetDlgItemTextA(dialog, IDC_ITEM_COMBO, text.Data(), text.Size());
  text.Terminate();
  HWND combo = GetDlgItem(dialog, IDC_ITEM_COMBO);
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // The list position is not the record number: with records 0 "B" and 1 "A", the sorted list has
  // "A" at position 0 with item data 1, so picking it gives 1. Without a selection, picked is -1.
  const int picked = selected == CB_ERR ? -1 : static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, selected, 0));
  const int chosen = FindChosenItem(session.exchangeTable, session.itemCount, text.View(), picked);
  if (chosen < 0) {
    // Applying some other item than the one named would rewrite the wrong files.
    MessageBoxA(dialog, "その名前の項目はありません。コンボＢＯＸから項目を選んで下さい。", "Tarvelmond",
                MB_OK | MB_ICONWARNING);
    return;
  }
  // Stored before leaving, because the results dialog reads chosenItem as soon as it is
  // initialised.
  session.chosenItem = chosen;
  LeaveDialog(dialog, session, kStateResults);
}

}  // namespace

INT_PTR CALLBACK ItemChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ApplierSession* session = SessionOfDialog(dialog, message, lParam);
  // Messages such as WM_SETFONT come before WM_INITDIALOG, which carries the session in lParam;
  // until then they are left to the default handling.
  if (!session) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      FillItemChoice(dialog, *session);
      return TRUE;
    case WM_PAINT:
      PaintTitleBlock(dialog, *session);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ITEM_APPLY) ChooseItem(dialog, *session);
      if (LOWORD(wParam) == IDC_ITEM_QUIT) LeaveDialog(dialog, *session, kStateFinish);
      return TRUE;
  }
  return HandleDialogEnd(dialog, message, *session) ? TRUE : FALSE;
}

}  // namespace applier
