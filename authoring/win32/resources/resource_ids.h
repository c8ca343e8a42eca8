// Resource, command and control identifiers of SetTarvelmond, by range.
// Included by the resource scripts and by the C++ code.
#pragma once

// Resources 1..9: menu, icon, bitmap and dialog templates.
#define IDR_MAIN_MENU 1
#define IDI_MAIN_ICON 1
#define IDB_ABOUT_PICTURE 1
#define IDD_ABOUT_BOX 2
#define IDD_ITEM_EDITOR 3
#define IDD_PAIR_EDITOR 4
#define IDD_TITLE_EDITOR 5

// Main window children.
#define IDC_STATUS_BAR 1
#define IDC_FILE_LIST 300

// Menu commands (WM_COMMAND identifiers of menu resource 1).
#define IDM_NEW_PROJECT 37826
#define IDM_OPEN_PROJECT 37827
#define IDM_SAVE_PROJECT 22
#define IDM_SAVE_PROJECT_AS 37828
#define IDM_EXIT 29
#define IDM_ADD_FILE 37829
#define IDM_ADD_FOLDER 37830
#define IDM_DELETE_FILES 37831
#define IDM_EDIT_EXCHANGE 37836
#define IDM_EDIT_TITLE 37837
#define IDM_BUILD_ALL 37833
#define IDM_BUILD_TEXT 37832
#define IDM_BUILD_ARCHIVE 37834
#define IDM_BUILD_SELF_EXTRACT 37835
#define IDM_HELP 51
#define IDM_ABOUT 52

// Dialog controls 100..199 (the dialogs' own identifiers) follow below.

// Controls of the dialogs 2 to 5. Each dialog numbers its own controls, so
// the same number stands for different controls in different dialogs.
#define IDC_DIALOG_OK 11
#define IDC_DIALOG_LIST 300  // the list view an editor makes at WM_INITDIALOG

// Exchange item editor (dialog 3).
#define IDC_ITEM_NAME 101
#define IDC_ITEM_CANCEL 102
#define IDC_ITEM_READ 103
#define IDC_ITEM_REWRITE 104
#define IDC_ITEM_ADD 105
#define IDC_ITEM_DELETE 106
#define IDC_ITEM_FILES 107

// File exchange editor (dialog 4).
#define IDC_PAIR_OLD_NAME 101
#define IDC_PAIR_CANCEL 102
#define IDC_PAIR_READ 103
#define IDC_PAIR_REWRITE 104
#define IDC_PAIR_ADD 105
#define IDC_PAIR_DELETE 106
#define IDC_PAIR_NEW_NAME 121

// Title editor (dialog 5). The title label shares 102 with the cancel
// button; as a plain label it sends no command.
#define IDC_TITLE_TEXT 101
#define IDC_TITLE_LABEL 102
#define IDC_TITLE_CANCEL 102
#define IDC_TITLE_COMMENT1 103
#define IDC_TITLE_COMMENT2 104
#define IDC_TITLE_COMMENT1_LABEL 105
#define IDC_TITLE_COMMENT2_LABEL 106
#define IDC_TITLE_CREATOR 107
#define IDC_TITLE_CREATOR_LABEL 108

// About box (dialog 2).
#define IDC_ABOUT_NAME 101
#define IDC_ABOUT_CREDIT 102
