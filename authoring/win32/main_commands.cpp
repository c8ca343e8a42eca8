#include "authoring/win32/main_commands.h"

#include "authoring/resources/resource_ids.h"
#include "authoring/win32/build_commands.h"
#include "authoring/win32/dialogs.h"
#include "authoring/win32/file_list_commands.h"
#include "authoring/win32/help_page.h"
#include "authoring/win32/main_window.h"
#include "authoring/win32/project_commands.h"

void RunMainCommand(HWND window, WORD command) {
  switch (command) {
    case IDM_NEW_PROJECT: NewProject(); break;
    case IDM_OPEN_PROJECT: OpenProject(window); break;
    case IDM_SAVE_PROJECT: SaveProject(window); break;
    case IDM_SAVE_PROJECT_AS: SaveProjectAs(window); break;
    case IDM_EXIT: RunExitSequence(window); break;
    case IDM_ADD_FILE: AddFile(window); break;
    case IDM_ADD_FOLDER: AddFolder(window); break;
    case IDM_DELETE_FILES: DeleteSelectedRows(); break;
    case IDM_EDIT_EXCHANGE: OpenItemEditor(window); break;
    case IDM_EDIT_TITLE: OpenTitleEditor(window); break;
    case IDM_BUILD_ALL: BuildAll(window); break;
    case IDM_BUILD_TEXT: BuildText(window); break;
    case IDM_BUILD_ARCHIVE: BuildArchive(window); break;
    case IDM_BUILD_SELF_EXTRACT: BuildSelfExtractingArchive(window); break;
    case IDM_HELP: OpenHelpPage(window); break;
    case IDM_ABOUT: OpenAboutBox(window); break;
    default: break;
  }
}
