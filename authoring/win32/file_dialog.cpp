#include "authoring/win32/file_dialog.h"

#include <cderr.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "authoring/win32/wide_ui.h"
#include "common/win32/wide_text.h"

FileChoice ChooseFile(HWND owner, FileDialogKind kind, UINT filterId, UINT titleId, UINT refusalCaptionId,
                      Text256& chosen) {
  const std::wstring wideFilter = UiFilter(filterId), wideTitle = UiString(titleId);
  // As many units as the code page 932 buffer has bytes: a longer path
  // could never be held.
  WideText<Text256::Size()> file(chosen.View());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = wideFilter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.Data();
  dialog.nMaxFile = file.Size();
  dialog.lpstrTitle = wideTitle.c_str();
  dialog.Flags = OFN_HIDEREADONLY;
  const BOOL shown = kind == FileDialogKind::kSave ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!shown) return CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? FileChoice::kTooLong : FileChoice::kCancelled;
  file.Terminate();
  char bytes[2 * Text256::Size()] = {};
  if (!WideToCp932(file.View(), bytes, sizeof bytes)) {
    ShowNamesOutsideCp932(owner, refusalCaptionId, file.View());
    return FileChoice::kRefused;
  }
  const std::string_view path(bytes);
  if (path.size() > Text256::kCapacity) return FileChoice::kTooLong;
  chosen.Store(path);
  return FileChoice::kChosen;
}

int CALLBACK SelectInitialFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

FileChoice ChooseFolder(HWND owner, BrowserOwner ownership, UINT titleId, UINT refusalCaptionId, std::string_view initial, std::string& chosen) {
  const WidePath initialPath(initial);
  const std::wstring title = UiString(titleId);
  BROWSEINFOW browse{};
  browse.hwndOwner = ownership == BrowserOwner::kDisabled ? owner : nullptr;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = SelectInitialFolder;
  browse.lParam = reinterpret_cast<LPARAM>(initialPath.CStr());
  LPITEMIDLIST chosenItem = SHBrowseForFolderW(&browse);
  if (!chosenItem) return FileChoice::kCancelled;
  wchar_t path[MAX_PATH] = {};
  const BOOL isPath = SHGetPathFromIDListW(chosenItem, path);
  CoTaskMemFree(chosenItem);
  if (!isPath) return FileChoice::kCancelled;
  char folder[2 * MAX_PATH] = {};
  if (!WideToCp932(path, folder, sizeof folder)) {
    ShowNamesOutsideCp932(owner, refusalCaptionId, path);
    return FileChoice::kRefused;
  }
  chosen = folder;
  return FileChoice::kChosen;
}
