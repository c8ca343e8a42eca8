// The old-version folders dialog. Its rows and its box are a working copy:
// OK writes the folders and the box into the model, every other way of
// closing writes nothing.
#include "authoring/win32/old_version_folders_dialog.h"

#include <commctrl.h>

#include <string>

#include "authoring/core/exchange_model.h"
#include "authoring/core/known_versions.h"
#include "authoring/win32/editor_list.h"
#include "authoring/win32/file_dialog.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/file_name_compare.h"

namespace {
constexpr UINT kCaption = IDS_OLD_FOLDERS_CAPTION;

struct OldFoldersEditor {
  HWND list = nullptr;
  MainWindowParts parts;
};

OldFoldersEditor& EditorOf(HWND dialog) {
  return *reinterpret_cast<OldFoldersEditor*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void InitOldFoldersEditor(HWND dialog, MainWindowParts parts) {
  auto* editor = new OldFoldersEditor;
  editor->parts = parts;
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  parts.session->dialogs.Register(dialog);
  // Above the buttons, the dialog's width: placed in dialog units.
  RECT area{0, 0, 201, 128};
  MapDialogRect(dialog, &area);
  editor->list = CreateEditorList(dialog, area.right, area.bottom);
  InsertEditorColumn(editor->list, 0, IDS_OLD_FOLDER_COLUMN, area.right - 6);
  // First in the Tab order, before the template's buttons.
  SetWindowLongPtrW(editor->list, GWL_STYLE, GetWindowLongPtrW(editor->list, GWL_STYLE) | WS_TABSTOP);
  SetWindowPos(editor->list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const OldVersionFolders& old = parts.session->model.oldVersions;
  {
    ListViewRedrawPause pause(editor->list);
    int row = 0;
    for (const std::string& folder : OldFolderPaths(old)) InsertListViewRow(editor->list, row++, folder);
  }
  CheckDlgButton(dialog, IDC_OLD_FOLDER_DELTAS, old.deltasOnly ? BST_CHECKED : BST_UNCHECKED);
  SetFocus(editor->list);
}

bool IsListed(HWND list, std::string_view folder) {
  for (int row = 0; row < CountRows(list); ++row)
    if (SameFileName(ReadListViewCell(list, row, 0).View(), folder)) return true;
  return false;
}

void AddOldFolder(HWND dialog) {
  HWND list = EditorOf(dialog).list;
  const int count = CountRows(list);
  if (count >= kMaxOldVersionFolders) {
    ShowMessage(dialog, IDS_TOO_MANY_OLD_FOLDERS, kCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  // Opened where the author last was: the last folder of the list, else
  // the folder of the last 追加 of the file list.
  const Text256 initial =
      count > 0 ? ReadListViewCell(list, count - 1, 0) : EditorOf(dialog).parts.session->model.lastUsedFolder;
  std::string folder;
  const FileChoice choice = ChooseFolder(dialog, BrowserOwner::kDisabled, IDS_OLD_FOLDER_BROWSE_TITLE, kCaption,
                                         initial.View(), folder);
  // The main window may have closed this dialog while the browser was open.
  if (choice != FileChoice::kChosen || !IsWindow(dialog)) return;
  if (folder.size() > Text256::kCapacity) {
    ShowMessage(dialog, IDS_OLD_FOLDER_TOO_LONG, kCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  if (IsListed(list, folder)) return;  // once is enough
  InsertListViewRow(list, count, folder);
}

void DeleteOldFolder(HWND dialog) {
  HWND list = EditorOf(dialog).list;
  const int row = SelectedRow(list);
  if (row >= 0) DeleteRow(list, row);
}

void StoreOldFolders(HWND dialog) {
  OldFoldersEditor& editor = EditorOf(dialog);
  OldVersionFolders stored;
  const int count = CountRows(editor.list);
  for (int row = 0; row < count && stored.count < kMaxOldVersionFolders; ++row) {
    const Text256 folder = ReadListViewCell(editor.list, row, 0);
    if (!folder.Empty()) stored.folders[stored.count++] = folder;
  }
  stored.deltasOnly = IsDlgButtonChecked(dialog, IDC_OLD_FOLDER_DELTAS) == BST_CHECKED;
  editor.parts.session->model.oldVersions = stored;
}

void FreeOldFoldersEditor(HWND dialog) {
  auto* editor = reinterpret_cast<OldFoldersEditor*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!editor) return;
  editor->parts.session->dialogs.Unregister(dialog);
  delete editor;
  SetWindowLongPtrW(dialog, DWLP_USER, 0);
}

// DestroyWindow, not EndDialog: a modeless dialog ended with EndDialog only hides.
INT_PTR CALLBACK OldFoldersProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitOldFoldersEditor(dialog, *reinterpret_cast<const MainWindowParts*>(lParam));
      return FALSE;  // the focus is on the list already
    case WM_NOTIFY:
      MarkRowsOnListClick(*reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OLD_FOLDER_ADD: AddOldFolder(dialog); break;
        case IDC_OLD_FOLDER_DELETE: DeleteOldFolder(dialog); break;
        case IDC_DIALOG_OK:
          StoreOldFolders(dialog);
          DestroyWindow(dialog);
          break;
        case IDC_OLD_FOLDER_CANCEL:
        case IDCANCEL:  // Esc
          DestroyWindow(dialog);
          break;
      }
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      FreeOldFoldersEditor(dialog);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

void OpenOldVersionFoldersDialog(MainWindowParts parts) {
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OLD_VERSION_FOLDERS), parts.window,
                                   OldFoldersProc, reinterpret_cast<LPARAM>(&parts));
  ShowWindow(dialog, SW_SHOWNORMAL);
}
