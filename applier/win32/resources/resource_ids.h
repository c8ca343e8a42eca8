// Resource and control identifiers of Tarvelmond.exe, by range:
//   1-9      icon and dialog templates
//   100-199  controls of the dialogs (each dialog numbers its own from 101)
//   300      the results list, made at run time
#pragma once

// Icon and dialog templates.
#define IDI_APPLIER_ICON 1
#define IDD_ITEM_CHOICE 2
#define IDD_SEARCH_NOTICE 3
#define IDD_RESULTS 5
#define IDD_RESTORE 6

// Item choice dialog (2).
#define IDC_ITEM_COMBO 101
#define IDC_ITEM_APPLY 102
#define IDC_ITEM_QUIT 103
#define IDC_ITEM_HINT1 104
#define IDC_ITEM_HINT3 105
#define IDC_ITEM_HINT2 106
#define IDC_ITEM_HINT4 107
#define IDC_ITEM_HINT5 108
#define IDC_ITEM_HINT6 109
#define IDC_ITEM_PROGRAM_NAME 110
#define IDC_ITEM_FACE_FRAME 111
#define IDC_ITEM_BUTTON_FRAME 112
#define IDC_ITEM_CREDIT 113
#define IDC_ITEM_COMMENT1 114  // the title block's comments and creator line
#define IDC_ITEM_COMMENT2 115
#define IDC_ITEM_CREATOR 116

// Search notice (3).
#define IDC_NOTICE_LINE1 101
#define IDC_NOTICE_LINE2 102

// Results dialog (5).
#define IDC_RESULTS_CANCEL 101
#define IDC_RESULTS_TRANSFER 102
#define IDC_RESULTS_CORRECT_HINT 103
#define IDC_RESULTS_CAPTION 104
#define IDC_RESULTS_CORRECT 105
#define IDC_RESULTS_TRANSFER_HINT 106
#define IDC_RESULTS_PROGRAM_NAME 110
#define IDC_RESULTS_FACE_FRAME 111
#define IDC_RESULTS_CREDIT 113
#define IDC_RESULTS_LIST 300

// Undo, dialog 6 (元に戻す.exe in its backup folder); its close button is IDCANCEL.
#define IDC_RESTORE_START 101
#define IDC_RESTORE_INTRO 102
#define IDC_RESTORE_FILES 103
