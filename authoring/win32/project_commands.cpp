#include "authoring/win32/project_commands.h"

#include <string>

#include "authoring/core/project_file.h"
#include "authoring/win32/project_storage.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/file_dialog.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/wait_cursor.h"

namespace {
// False when cancelled. A path longer than the buffer is refused with the
// file error rather than taken as a cancel.
bool ChooseProjectFile(HWND owner, FileDialogKind kind, UINT titleId, Text256& chosen) {
  switch (ChooseFile(owner, kind, IDS_PROJECT_FILTER, titleId, IDS_FILE_ERROR_CAPTION, chosen)) {
    case FileChoice::kChosen: return true;
    case FileChoice::kTooLong: ShowFileOpenError(owner); return false;
    default: return false;
  }
}
}  // namespace

bool NewProject(MainWindowParts parts) {
  ListViewRows rows(parts.list);
  AuthoringModel& model = parts.session->model;
  ClearModel(model, rows);
  model.projectPath.Clear();
  return true;
}

bool OpenProject(MainWindowParts parts) {
  Text256 chosen;
  if (!ChooseProjectFile(parts.window, FileDialogKind::kOpen, IDS_OPEN_PROJECT_TITLE, chosen)) return false;
  return OpenProjectFile(parts, chosen.Str());
}

bool OpenProjectFile(MainWindowParts parts, const std::string& path) {
  WaitCursor wait;
  // The path becomes the project's only once it was read: a later save
  // must not write this model over a file that failed to open.
  ListViewRows rows(parts.list);
  return ReadProjectFile(parts.window, parts.session->model, rows, path);
}

bool SaveProject(MainWindowParts parts) {
  WaitCursor wait;
  ListViewRows rows(parts.list);
  return WriteProjectFile(parts.window, parts.session->model, rows);
}

bool SaveProjectAs(MainWindowParts parts) {
  Text256 chosen;
  if (!ChooseProjectFile(parts.window, FileDialogKind::kSave, IDS_SAVE_PROJECT_TITLE, chosen)) return false;
  const std::string path = ProjectPathWithIniExtension(chosen.View());
  if (path.empty()) {
    // No room for ".ini": a cut path would name some other file.
    ShowFileOpenError(parts.window);
    return false;
  }
  parts.session->model.projectPath.Store(path);
  return SaveProject(parts);
}

void RunExitSequence(MainWindowParts parts) {
  const AuthoringModel& model = parts.session->model;
  ListViewRows rows(parts.list);
  if (ModelHasContent(model, rows)) {
    const bool pathEmpty = model.projectPath.Empty();
    switch (ShowMessage(parts.window, IDS_SAVE_QUESTION, IDS_EXIT_CAPTION, MB_YESNOCANCEL)) {
      case IDYES:
        // Work that was not saved is not thrown away: the author stays in
        // the tool and can save elsewhere.
        if (!(pathEmpty ? SaveProjectAs(parts) : SaveProject(parts))) return;
        break;
      case IDNO:
        break;
      default:
        return;
    }
  }
  SaveFolderMemory(model);
  DestroyWindow(parts.window);
}
