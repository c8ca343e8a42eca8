// The file exchange editor: the pairs (old file name, new file
// name) of one item, a working copy that reaches the table at OK.
#include "authoring/win32/pair_editor.h"

#include <commctrl.h>

#include <memory>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/editor_list.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/wide_text.h"

namespace {
struct PairEditor {
  HWND list = nullptr;
  PairOwnerRef owner;  // fixed for the life of the editor; follows the item's name
  AuthoringSession* session = nullptr;
};

// What an editor opens with: the row's owner and the main window's parts.
struct PairEditorStart {
  // Only a reference, valid while OpenPairEditor runs; InitPairEditor therefore copies the owner
  // into the editor.
  const PairOwnerRef& owner;
  MainWindowParts parts;
};

constexpr UINT kCaption = IDS_PAIR_EDITOR_CAPTION;

// Valid only between InitPairEditor and FreePairEditor; outside that span the slot is null and
// must not be dereferenced.
PairEditor& EditorOf(HWND dialog) { return *reinterpret_cast<PairEditor*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void FillPairList(PairEditor& editor) {
  auto pairs = std::make_unique<PairList>();
  LoadOwnedPairs(editor.session->model.exchangeTable, *editor.owner, *pairs);
  ListViewRedrawPause pause(editor.list);
  for (int pair = 0; pair < kMaxPairs && !(pairs->oldNames[pair].Empty() && pairs->newNames[pair].Empty()); ++pair) {
    InsertListViewRow(editor.list, pair, pairs->oldNames[pair].View());
    SetListViewItemText(editor.list, pair, 1, pairs->newNames[pair].View());
  }
}

// Offered once: files listed later show up in the next editor opened.
void FillNewNameChoices(HWND dialog, HWND fileList) {
  HWND combo = GetDlgItem(dialog, IDC_PAIR_NEW_NAME);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  ListViewRows files(fileList);
  // Without a file list the count is zero and the combo box simply offers no names.
  const int count = fileList ? files.Count() : 0;
  for (int row = 0; row < count; ++row) {
    const WideText<Text256::Size()> name(files.Cell(row, 0).View());
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.CStr()));
  }
}

void InitPairEditor(HWND dialog, const PairEditorStart& start) {
  auto* editor = new PairEditor;
  editor->owner = start.owner;
  editor->session = start.parts.session;
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  editor->session->dialogs.Register(dialog);
  editor->list = CreateEditorList(dialog, 450, 230);
  InsertEditorColumn(editor->list, 0, IDS_OLD_NAME_COLUMN, 220);
  InsertEditorColumn(editor->list, 1, IDS_NEW_NAME_COLUMN, 220);
  FillPairList(*editor);
  FillNewNameChoices(dialog, start.parts.list);
}

// Copies the selected row into the two input fields for editing. The row itself changes only
// through RewritePair.
void ReadPair(HWND dialog) {
  HWND list = EditorOf(dialog).list;
  const int row = SelectedRow(list);
  if (row < 0) return;
  SetControlText(dialog, IDC_PAIR_OLD_NAME, ReadListViewCell(list, row, 0).View());
  SetControlText(dialog, IDC_PAIR_NEW_NAME, ReadListViewCell(list, row, 1).View());
}

void RewritePair(HWND dialog) {
  HWND list = EditorOf(dialog).list;
  const int row = SelectedRow(list);
  if (row < 0) return;
  const Text256 oldName = ReadEditorText(dialog, IDC_PAIR_OLD_NAME, kCaption);
  if (oldName.Empty()) return;
  // Written before the new name is read, so the old name changes even if the new one is empty.
  // With the row a.txt / b.txt, typing c.txt and leaving the new name blank gives c.txt / b.txt.
  SetListViewItemText(list, row, 0, oldName.View());
  const Text256 newName = ReadEditorText(dialog, IDC_PAIR_NEW_NAME, kCaption);
  if (newName.Empty()) return;  // the new name stays, and so does the selection
  SetListViewItemText(list, row, 1, newName.View());
  UnmarkRow(list, row);
}

void AddPair(HWND dialog) {
  Text256 oldName, newName;  // the new name: any typed text, listed or not
  if (!ReadTypedText(dialog, IDC_PAIR_OLD_NAME, kCaption, oldName) || oldName.Empty()) return;
  if (!ReadTypedText(dialog, IDC_PAIR_NEW_NAME, kCaption, newName)) return;  // no half of a pair
  HWND list = EditorOf(dialog).list;
  const int count = CountRows(list);
  if (count >= kMaxPairs) {
    ShowMessage(dialog, IDS_TOO_MANY_PAIRS, kCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  InsertListViewRow(list, count, oldName.View());
  if (!newName.Empty()) SetListViewItemText(list, count, 1, newName.View());
}

// Removes the row from the working copy only; the table keeps the pair until OK.
void DeletePair(HWND dialog) {
  HWND list = EditorOf(dialog).list;
  const int row = SelectedRow(list);
  if (row >= 0) DeleteRow(list, row);
}

void StorePairs(HWND dialog) {
  PairEditor& editor = EditorOf(dialog);
  auto pairs = std::make_unique<PairList>();  // zero-filled: places past the rows end up empty
  const int count = CountRows(editor.list);
  for (int row = 0; row < count && row < kMaxPairs; ++row) {
    pairs->oldNames[row] = ReadListViewCell(editor.list, row, 0);
    pairs->newNames[row] = ReadListViewCell(editor.list, row, 1);
  }
  StoreOwnedPairs(editor.session->model.exchangeTable, *editor.owner, *pairs);
}

void FreePairEditor(HWND dialog) {
  auto* editor = reinterpret_cast<PairEditor*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!editor) return;
  editor->session->dialogs.Unregister(dialog);
  delete editor;
  SetWindowLongPtrW(dialog, DWLP_USER, 0);
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only hides.
void RunPairEditorCommand(HWND dialog, WORD command) {
  switch (command) {
    case IDC_PAIR_READ: ReadPair(dialog); break;
    case IDC_PAIR_REWRITE: RewritePair(dialog); break;
    case IDC_PAIR_ADD: AddPair(dialog); break;
    case IDC_PAIR_DELETE: DeletePair(dialog); break;
    case IDC_DIALOG_OK:
      // Has to precede DestroyWindow, which sends WM_DESTROY before it returns and so frees the
      // editor that StorePairs reads.
      StorePairs(dialog);
      DestroyWindow(dialog);
      break;
    case IDC_PAIR_CANCEL:
    case IDCANCEL:  // Esc
      // Nothing is stored, so the edits vanish with the list and the table stays as it was.
      DestroyWindow(dialog);
      break;
  }
}

INT_PTR CALLBACK PairEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPairEditor(dialog, *reinterpret_cast<const PairEditorStart*>(lParam));
      return TRUE;
    case WM_NOTIFY:
      MarkRowsOnListClick(*reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_COMMAND:
      RunPairEditorCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      // The close box acts like Cancel: the working copy is dropped.
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      FreePairEditor(dialog);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

void OpenPairEditor(HWND itemEditor, const PairOwnerRef& pairOwner, MainWindowParts parts) {
  // May live on the stack, because CreateDialogParamW sends WM_INITDIALOG, the only message that
  // reads it, before it returns.
  const PairEditorStart start{pairOwner, parts};
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PAIR_EDITOR), itemEditor,
                                   PairEditorProc, reinterpret_cast<LPARAM>(&start));
  ShowWindow(dialog, SW_SHOWNORMAL);
}
