// The exchange item editor: the list of item names. Its rows are a working
// copy that reaches the table at OK; each row carries the owner of its pairs
// so that the pairs follow the name when rows above it go.
#include "authoring/win32/item_editor.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "authoring/core/item_store.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/editor_list.h"
#include "authoring/win32/pair_editor.h"
#include "authoring/win32/wide_ui.h"

namespace {
struct ItemEditor {
  HWND list = nullptr;
  std::vector<PairOwnerRef> owners;  // one per row, in row order
  MainWindowParts parts;             // the session's, handed on to the pair editors it opens
};

ItemEditor& EditorOf(HWND dialog) { return *reinterpret_cast<ItemEditor*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void FillItemList(ItemEditor& editor) {
  AuthoringSession& session = *editor.parts.session;
  const ExchangeTable& table = session.model.exchangeTable;
  const int named = CountNamedItems(table);
  ListViewRedrawPause pause(editor.list);
  for (int place = 0; place < named; ++place) {
    InsertListViewRow(editor.list, place, table.items[place].name.View());
    editor.owners.push_back(session.pairOwners.Create(place));
  }
}

void InitItemEditor(HWND dialog, MainWindowParts parts) {
  auto* editor = new ItemEditor;
  editor->parts = parts;
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  parts.session->dialogs.Register(dialog);
  editor->list = CreateEditorList(dialog, 350, 200);
  InsertEditorColumn(editor->list, 0, IDS_ITEM_COLUMN, 344);
  FillItemList(*editor);
}

void ReadItemName(HWND dialog) {
  const int row = SelectedRow(EditorOf(dialog).list);
  if (row < 0) return;
  SetControlText(dialog, IDC_ITEM_NAME, ReadListViewCell(EditorOf(dialog).list, row, 0).View());
}

constexpr UINT kCaption = IDS_ITEM_EDITOR_CAPTION;

void RewriteItemName(HWND dialog) {
  const Text256 name = ReadEditorText(dialog, IDC_ITEM_NAME, kCaption);
  if (name.Empty()) return;
  HWND list = EditorOf(dialog).list;
  const int row = SelectedRow(list);
  if (row < 0) return;
  SetListViewItemText(list, row, 0, name.View());  // the row keeps its pairs under the new name
  UnmarkRow(list, row);
}

void AddItemName(HWND dialog) {
  const Text256 name = ReadEditorText(dialog, IDC_ITEM_NAME, kCaption);
  if (name.Empty()) return;
  ItemEditor& editor = EditorOf(dialog);
  const int count = CountRows(editor.list);
  if (count >= kMaxItems) {
    ShowMessage(dialog, IDS_TOO_MANY_ITEMS, kCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  InsertListViewRow(editor.list, count, name.View());
  editor.owners.push_back(editor.parts.session->pairOwners.Create(kNotStored));
}

void DeleteItemName(HWND dialog) {
  ItemEditor& editor = EditorOf(dialog);
  const int row = SelectedRow(editor.list);
  if (row < 0) return;
  DeleteRow(editor.list, row);
  DropUnstoredOwner(*editor.owners[row]);
  editor.owners.erase(editor.owners.begin() + row);
}

void OpenPairsOfSelectedItem(HWND dialog) {
  ItemEditor& editor = EditorOf(dialog);
  const int row = SelectedRow(editor.list);
  if (row < 0) return;
  OpenPairEditor(dialog, editor.owners[row], editor.parts);
}

void StoreItemNames(HWND dialog) {
  ItemEditor& editor = EditorOf(dialog);
  std::vector<Text256> names;
  const int count = CountRows(editor.list);
  for (int row = 0; row < count && row < kMaxItems; ++row) names.push_back(ReadListViewCell(editor.list, row, 0));
  AuthoringSession& session = *editor.parts.session;
  StoreItems(session.model.exchangeTable, session.pairOwners, names, editor.owners);
}

// A file exchange editor outlives the item editor that opened it: hand it to
// this editor's owner first, or DestroyWindow would take it along.
BOOL CALLBACK HandOverOwnedWindow(HWND window, LPARAM closing) {
  HWND dialog = reinterpret_cast<HWND>(closing);
  if (GetWindow(window, GW_OWNER) == dialog)
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetWindow(dialog, GW_OWNER)));
  return TRUE;
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only
// hides, and would stay behind with its rows.
void CloseItemEditor(HWND dialog) {
  EnumThreadWindows(GetCurrentThreadId(), HandOverOwnedWindow, reinterpret_cast<LPARAM>(dialog));
  DestroyWindow(dialog);
}

void FreeItemEditor(HWND dialog) {
  auto* editor = reinterpret_cast<ItemEditor*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!editor) return;
  editor->parts.session->dialogs.Unregister(dialog);
  for (const PairOwnerRef& owner : editor->owners) DropUnstoredOwner(*owner);
  delete editor;
  SetWindowLongPtrW(dialog, DWLP_USER, 0);
}

void RunItemEditorCommand(HWND dialog, WORD command) {
  switch (command) {
    case IDC_ITEM_READ: ReadItemName(dialog); break;
    case IDC_ITEM_REWRITE: RewriteItemName(dialog); break;
    case IDC_ITEM_ADD: AddItemName(dialog); break;
    case IDC_ITEM_DELETE: DeleteItemName(dialog); break;
    case IDC_ITEM_FILES: OpenPairsOfSelectedItem(dialog); break;
    case IDC_DIALOG_OK:
      StoreItemNames(dialog);
      CloseItemEditor(dialog);
      break;
    case IDC_ITEM_CANCEL:
    case IDCANCEL:  // Esc
      CloseItemEditor(dialog);
      break;
  }
}

INT_PTR CALLBACK ItemEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitItemEditor(dialog, *reinterpret_cast<const MainWindowParts*>(lParam));
      return TRUE;
    case WM_NOTIFY:
      MarkRowsOnListClick(*reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_COMMAND:
      RunItemEditorCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      CloseItemEditor(dialog);
      return TRUE;
    case WM_DESTROY:
      FreeItemEditor(dialog);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

void OpenItemEditor(MainWindowParts parts) {
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ITEM_EDITOR), parts.window,
                                   ItemEditorProc, reinterpret_cast<LPARAM>(&parts));
  ShowWindow(dialog, SW_SHOWNORMAL);
}
