#include "authoring/win32/file_dialog.h"

#include <cderr.h>
#include <commdlg.h>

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
