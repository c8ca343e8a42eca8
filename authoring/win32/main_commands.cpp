#include "authoring/win32/main_commands.h"

#include <optional>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/build_commands.h"
#include "authoring/win32/about_box.h"
#include "authoring/win32/item_editor.h"
#include "authoring/win32/title_editor.h"
#include "authoring/win32/old_version_folders_dialog.h"
#include "authoring/win32/file_list_commands.h"
#include "authoring/win32/help_page.h"
#include "authoring/win32/project_commands.h"
#include "common/win32/wait_cursor.h"

namespace {
bool IsBuildCommand(WORD command) {
  return command == IDM_BUILD_ALL || command == IDM_BUILD_TEXT || command == IDM_BUILD_ARCHIVE ||
         command == IDM_BUILD_SELF_EXTRACT;
}
}  // namespace

bool RunMainCommand(MainWindowParts parts, WORD command) {
  HWND window = parts.window;
  std::optional<WaitCursor> wait;  // a build can take long
  if (IsBuildCommand(command)) wait.emplace();
  switch (command) {
    case IDM_NEW_PROJECT: return NewProject(parts);
    case IDM_OPEN_PROJECT: return OpenProject(parts);
    case IDM_SAVE_PROJECT: return SaveProject(parts);
    case IDM_SAVE_PROJECT_AS: return SaveProjectAs(parts);
    case IDM_EXIT: RunExitSequence(parts); break;
    case IDM_ADD_FILE: AddFile(parts); break;
    case IDM_ADD_FOLDER: AddFolder(parts); break;
    case IDM_DELETE_FILES: DeleteSelectedRows(parts); break;
    case IDM_EDIT_EXCHANGE: OpenItemEditor(parts); break;
    case IDM_EDIT_TITLE: OpenTitleEditor(parts); break;
    case IDM_EDIT_OLD_FOLDERS: OpenOldVersionFoldersDialog(parts); break;
    case IDM_BUILD_ALL: BuildAll(parts); break;
    case IDM_BUILD_TEXT: BuildText(parts); break;
    case IDM_BUILD_ARCHIVE: BuildArchive(parts); break;
    case IDM_BUILD_SELF_EXTRACT: BuildSelfExtractingArchive(parts); break;
    case IDM_HELP: OpenHelpPage(window); break;
    case IDM_ABOUT: OpenAboutBox(parts); break;
    default: break;
  }
  return false;
}
