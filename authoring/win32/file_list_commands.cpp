#include "authoring/win32/file_list_commands.h"

#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "authoring/win32/file_list_view.h"
#include "common/path_text.h"
#include "authoring/win32/authoring_state.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/wait_cursor.h"

namespace {
void ShowCannotRead(HWND owner) { MessageBoxA(owner, "読込出来ません！", "ファイル追加操作", MB_OK | MB_ICONWARNING); }

// A cell holds at most 255 bytes; a longer one would be cut into a wrong path.
bool FitsInCell(std::string_view text) { return text.size() <= Text256::kCapacity; }

std::string SizeText(const WIN32_FIND_DATAA& entry) { return FormatFileSize(entry.nFileSizeLow); }

// The last-write time as the file system keeps it (UTC); seconds dropped.
std::string TimeText(const WIN32_FIND_DATAA& entry) {
  SYSTEMTIME time{};
  FileTimeToSystemTime(&entry.ftLastWriteTime, &time);
  return FormatFileTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
}

void AppendEntry(ListViewRows& rows, const WIN32_FIND_DATAA& entry, std::string_view folder) {
  rows.Append(entry.cFileName, folder, SizeText(entry), TimeText(entry));
}
}  // namespace

void AddFile(MainWindowParts parts) {
  HWND owner = parts.window;
  Text256 chosen;
  OPENFILENAMEA dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = "ALLFile(*.*)\0*.*\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.Data();
  dialog.nMaxFile = Text256::Size();
  dialog.lpstrTitle = "ファイル読み出し";
  dialog.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&dialog)) {
    // A path longer than the buffer is not a cancel: the author chose a file.
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowCannotRead(owner);
    return;
  }
  chosen.Terminate();
  const std::string_view folder = FolderOfPath(chosen.View());
  WIN32_FIND_DATAA entry{};
  HANDLE find = FindFirstFileA(chosen.CStr(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    ShowCannotRead(owner);
    return;
  }
  if (FitsInCell(entry.cFileName)) {
    ListViewRows rows(parts.list);
    AppendEntry(rows, entry, folder);
  } else {
    ShowCannotRead(owner);
  }
  FindClose(find);
}

int CALLBACK SelectInitialFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

void AddFolder(MainWindowParts parts) {
  const Text256 initial = g_model.lastUsedFolder;
  BROWSEINFOA browse{};
  browse.lpszTitle = "フォルダを選択";
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = SelectInitialFolder;
  browse.lParam = reinterpret_cast<LPARAM>(initial.CStr());
  // No owner: the main window stays usable while the dialog is open.
  LPITEMIDLIST chosenItem = SHBrowseForFolderA(&browse);
  if (!chosenItem) return;
  char chosen[MAX_PATH] = {};
  const BOOL isPath = SHGetPathFromIDListA(chosenItem, chosen);
  CoTaskMemFree(chosenItem);
  if (!isPath) return;

  AddFolderEntries(parts, chosen);
}

void AddFolderEntries(MainWindowParts parts, std::string_view folder) {
  HWND owner = parts.window;
  WaitCursor wait;
  if (!FitsInCell(folder)) {
    ShowCannotRead(owner);
    return;
  }
  g_model.lastUsedFolder.Store(folder);
  const std::string pattern = std::string(folder) + "\\*.*";
  WIN32_FIND_DATAA entry{};
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    ShowCannotRead(owner);
    return;
  }
  bool refused = false;
  {
    ListViewRows rows(parts.list);  // the list repaints once, before any message
    do {
      if (entry.cFileName[0] == '.') continue;  // ".", ".." and every dot-name
      if (FitsInCell(entry.cFileName))
        AppendEntry(rows, entry, folder);
      else
        refused = true;
    } while (FindNextFileA(find, &entry));
  }
  FindClose(find);
  if (refused) ShowCannotRead(owner);
}

void DeleteSelectedRows(MainWindowParts parts) {
  HWND list = parts.list;
  ListViewRedrawPause pause(list);
  for (;;) {
    const LRESULT row = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0) return;
    SendMessageA(list, LVM_DELETEITEM, row, 0);
  }
}
