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
#define IDD_OLD_VERSION_FOLDERS 6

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
#define IDM_EDIT_OLD_FOLDERS 37838
#define IDM_BUILD_ALL 37833
#define IDM_BUILD_TEXT 37832
#define IDM_BUILD_ARCHIVE 37834
#define IDM_BUILD_SELF_EXTRACT 37835
#define IDM_HELP 51
#define IDM_ABOUT 52

// Dialog controls 100..199 (the dialogs' own identifiers) follow below.

// Controls of the dialogs 2 to 6. Each dialog numbers its own controls, so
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

// Old-version folders (dialog 6); its list is the list view 300.
#define IDC_OLD_FOLDER_ADD 101
#define IDC_OLD_FOLDER_DELETE 102
#define IDC_OLD_FOLDER_DELTAS 103
#define IDC_OLD_FOLDER_CANCEL 104

// About box (dialog 2).
#define IDC_ABOUT_NAME 101
#define IDC_ABOUT_CREDIT 102

// Texts of the string tables, one .rc per language (texts_ja.rc): 1000 and
// up, in blocks of 16 by the part of the tool that shows them. In a filter
// "|" stands for the zero between its parts.
// The main window and the file list.
#define IDS_MAIN_WINDOW_TITLE 1000
#define IDS_COLUMN_FILE_NAME 1001
#define IDS_COLUMN_FOLDER 1002
#define IDS_COLUMN_FILE_SIZE 1003
#define IDS_COLUMN_DATE_TIME 1004
#define IDS_ADD_CAPTION 1005
#define IDS_CANNOT_READ 1006
#define IDS_ADD_FILE_FILTER 1007
#define IDS_ADD_FILE_TITLE 1008
#define IDS_CHOOSE_FOLDER_TITLE 1009
#define IDS_HELP_CAPTION 1010
#define IDS_HELP_MISSING 1011
#define IDS_HELP_CANNOT_OPEN 1012
#define IDS_TYPED_OUTSIDE_CP932 1013
#define IDS_NAMES_OUTSIDE_CP932 1014

// The project files.
#define IDS_FILE_ERROR_CAPTION 1016
#define IDS_FILE_OPEN_ERROR 1017
#define IDS_PROJECT_FILTER 1018
#define IDS_OPEN_PROJECT_TITLE 1019
#define IDS_SAVE_PROJECT_TITLE 1020
#define IDS_EXIT_CAPTION 1021
#define IDS_SAVE_QUESTION 1022

// The editors.
#define IDS_ITEM_EDITOR_CAPTION 1032
#define IDS_ITEM_COLUMN 1033
#define IDS_TOO_MANY_ITEMS 1034
#define IDS_PAIR_EDITOR_CAPTION 1035
#define IDS_OLD_NAME_COLUMN 1036
#define IDS_NEW_NAME_COLUMN 1037
#define IDS_TOO_MANY_PAIRS 1038
#define IDS_TITLE_EDITOR_CAPTION 1039
#define IDS_OLD_FOLDERS_CAPTION 1040
#define IDS_OLD_FOLDER_COLUMN 1041
#define IDS_TOO_MANY_OLD_FOLDERS 1042
#define IDS_OLD_FOLDER_BROWSE_TITLE 1043
#define IDS_OLD_FOLDER_TOO_LONG 1044

// The builds. "%1" stands for the path named.
#define IDS_BUILD_ALL_CAPTION 1048
#define IDS_BUILD_ALL_DONE 1049
#define IDS_BUILD_TEXT_CAPTION 1050
#define IDS_BUILD_TEXT_DONE 1051
#define IDS_BUILD_ARCHIVE_CAPTION 1052
#define IDS_BUILD_ARCHIVE_DONE 1053
#define IDS_SELF_EXTRACT_CAPTION 1054
#define IDS_SELF_EXTRACT_DONE 1055
#define IDS_ARCHIVE_FILTER 1056
#define IDS_ARCHIVE_SAVE_TITLE 1057
#define IDS_CONVERT_OPEN_TITLE 1058
#define IDS_ARCHIVER_CAPTION 1059
#define IDS_ARCHIVER_FAILED 1060
#define IDS_ARCHIVER_RESULT 1061
#define IDS_PACKAGE_NAME_CAPTION 1062
#define IDS_PACKAGE_EXISTS 1063
#define IDS_NO_FRESH_ARCHIVE 1064
#define IDS_PACKAGE_NOT_WRITTEN 1065
#define IDS_ARCHIVE_NOT_DELETED 1066
