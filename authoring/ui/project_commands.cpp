#include "authoring/ui/project_commands.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>

#include "authoring/model/project_file.h"
#include "authoring/model/project_storage.h"
#include "authoring/ui/file_list_view.h"
#include "authoring/ui/main_window.h"

namespace {
constexpr char kProjectFilter[] = "無題(*.ini)\0*.ini\0ALLFile(*.*)\0*.*\0";

// No initial folder and no OFN_NOCHANGEDIR: the chosen file's folder becomes
// current, and files named without a folder are written there.
OPENFILENAMEA ProjectDialog(HWND owner, Text256& file, const char* title) {
  OPENFILENAMEA dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kProjectFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.Data();
  dialog.nMaxFile = Text256::Size();
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_HIDEREADONLY;
  return dialog;
}

// False when cancelled. A path longer than the buffer is refused with the
// file error rather than taken as a cancel.
bool ChooseProjectFile(OPENFILENAMEA& dialog, BOOL(WINAPI* show)(OPENFILENAMEA*), Text256& chosen) {
  if (!show(&dialog)) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowFileOpenError(dialog.hwndOwner);
    return false;
  }
  chosen.Terminate();
  return true;
}
}  // namespace

void NewProject() {
  ListViewRows rows;
  ClearModel(g_model, rows);
  g_model.projectPath.Clear();
  ShowProjectPath();
}

void OpenProject(HWND owner) {
  Text256 chosen;
  OPENFILENAMEA dialog = ProjectDialog(owner, chosen, "タイマーデーターの読込");
  if (!ChooseProjectFile(dialog, GetOpenFileNameA, chosen)) return;
  // The path becomes the project's only once it was read: a later save
  // must not write this model over a file that failed to open.
  ListViewRows rows;
  if (ReadProjectFile(owner, rows, chosen.Str())) ShowProjectPath();
}

bool SaveProject(HWND owner) {
  ListViewRows rows;
  if (!WriteProjectFile(owner, rows)) return false;
  ShowProjectPath();
  return true;
}

bool SaveProjectAs(HWND owner) {
  Text256 chosen;
  OPENFILENAMEA dialog = ProjectDialog(owner, chosen, "タイマーデーターの書込");
  if (!ChooseProjectFile(dialog, GetSaveFileNameA, chosen)) return false;
  const std::string path = ProjectPathWithIniExtension(chosen.View());
  if (path.empty()) {
    // No room for ".ini": a cut path would name some other file.
    ShowFileOpenError(owner);
    return false;
  }
  g_model.projectPath.Store(path);
  return SaveProject(owner);
}
