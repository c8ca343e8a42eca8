// The sample dialog's procedure: each button shows one kind of modal window
// and writes what it returned into the list view or the status bar.
#include "tests/harness/sample_dialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>

namespace {

// Keeps a copy for as long as the program runs, because `AddFile` uses it long after
// `CreateSampleDialog` has returned. A later call replaces it for every sample dialog.
std::string g_start_folder;

void AddRow(HWND dialog, const std::string& first, const std::string& second) {
  HWND list = GetDlgItem(dialog, IDC_SAMPLE_LIST);
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  // The current count is the index just past the last row, so the new row is appended.
  item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<char*>(first.c_str());
  const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // The insert fills only column 0. The second text goes to the row index the list returned, which
  // need not be the one asked for if the list sorts itself.
  item.iItem = row;
  item.iSubItem = 1;
  item.pszText = const_cast<char*>(second.c_str());
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void SetStatus(HWND dialog, const char* text) {
  SendDlgItemMessageA(dialog, IDC_SAMPLE_STATUS, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void AddFile(HWND dialog) {
  // Serves as input and output: empty at first, so the file-name field opens blank, then filled
  // with the full path.
  char path[MAX_PATH] = {};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  // Pairs of label and pattern, each ended by a NUL. The list needs one more NUL at its end, which
  // the literal's own terminator supplies.
  ofn.lpstrFilter = "テキスト (*.txt)\0*.txt\0すべて (*.*)\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrInitialDir = g_start_folder.c_str();
  ofn.lpstrTitle = "ファイル追加";
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&ofn)) {
    SetStatus(dialog, "取消");
    return;
  }
  // `nFileOffset` is the byte offset of the name as the dialog found it, so a 0x5C inside a
  // Japanese character is not taken for a separator.
  AddRow(dialog, path + ofn.nFileOffset, path);
}

void Ask(HWND dialog) {
  const int answer = MessageBoxA(dialog, "表示ソ能予を追加しますか？\r\n二行目", "表示ソ能予", MB_YESNO | MB_ICONQUESTION);
  SetStatus(dialog, answer == IDYES ? "はい" : answer == IDNO ? "いいえ" : "その他");
}

void AddFolder(HWND dialog) {
  char name[MAX_PATH] = {};
  BROWSEINFOA info = {};
  info.hwndOwner = dialog;
  info.pszDisplayName = name;
  info.lpszTitle = "追加するフォルダを選んでください";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  // The returned item list belongs to the caller, hence the `CoTaskMemFree` once the path has been
  // read from it.
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (!chosen) {
    SetStatus(dialog, "取消");
    return;
  }
  char path[MAX_PATH] = {};
  SHGetPathFromIDListA(chosen, path);
  CoTaskMemFree(chosen);
  AddRow(dialog, name, path);
}

INT_PTR CALLBACK SettingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    char text[256] = {};
    GetDlgItemTextA(dialog, IDC_SETTING_EDIT, text, sizeof text);
    // The parent here is the sample dialog, given as owner to `DialogBoxParamA`. Only the IDOK
    // branch writes the status; a cancel leaves it as it was.
    SetStatus(GetParent(dialog), text);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

void AddColumn(HWND list, int index, const char* title, int width) {
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<char*>(title);
  column.cx = width;
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

INT_PTR CALLBACK SampleProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(dialog, IDC_SAMPLE_LIST);
      AddColumn(list, 0, "ファイル名", 120);
      AddColumn(list, 1, "フォルダ", 300);
      // The status bar is made here, not by the dialog resource. Its id lets `SetStatus` and the
      // tests reach it like any other control.
      CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "準備完了", dialog, IDC_SAMPLE_STATUS);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_SAMPLE_ADD_FILE: AddFile(dialog); return TRUE;
        case IDC_SAMPLE_ASK: Ask(dialog); return TRUE;
        case IDC_SAMPLE_ADD_FOLDER: AddFolder(dialog); return TRUE;
        case IDC_SAMPLE_SETTING:
          // Blocks in a message loop of its own until `SettingProc` calls `EndDialog`.
          DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SAMPLE_SETTING), dialog, SettingProc, 0);
          return TRUE;
        // A modeless dialog is ended with `DestroyWindow`; `EndDialog` is for modal ones.
        case IDCANCEL: DestroyWindow(dialog); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

HWND CreateSampleDialog(const char* start_folder) {
  g_start_folder = start_folder;
  // The list view class must be registered before the dialog is created, or a template that uses
  // it fails and the result is nullptr.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SAMPLE), nullptr, SampleProc, 0);
}
