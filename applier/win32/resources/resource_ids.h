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

// User texts of the start-up, the backup, the put-back and the undo: one
// STRINGTABLE per language (texts_ja.rc, texts_en.rc), read through
// common/win32/string_table.h.
#define IDS_BACKUP_CAPTION 200
#define IDS_BACKUP_FAILED 201        // first line; then what and why
#define IDS_UNDO_LINE_BEFORE 202     // the success box's line: before and after "<folder>\元に戻す.exe"
#define IDS_UNDO_LINE_AFTER 203
#define IDS_NOT_REPLACED 204         // then the file and the reason
#define IDS_REASON 205
#define IDS_ALL_PUT_BACK 206
#define IDS_NOT_PUT_BACK 207         // then the files, then the backup folder
#define IDS_TRANSFER_CAPTION 208
#define IDS_IN_USE 209               // why a file operation failed
#define IDS_READ_ONLY 210
#define IDS_DISK_FULL 211
#define IDS_ACCESS_DENIED 212
#define IDS_NOT_FOUND 213
#define IDS_OTHER_ERROR 214          // then the error number
#define IDS_COPY_CHANGED 215         // a copy whose bytes are not the ones kept
#define IDS_PATH_ELSEWHERE 216       // a file whose path now leads to another place
#define IDS_RESTORE_CAPTION 217      // the undo's boxes
#define IDS_RESTORE_DIALOG_CAPTION 218
#define IDS_RESTORE_INTRO 219
#define IDS_RESTORE_BUTTON 220
#define IDS_CLOSE_BUTTON 221
#define IDS_CHANGED_MARK 222         // before a listed file changed since
#define IDS_BACK_MARK 223            // before a listed file put back already
#define IDS_CHANGED_QUESTION 224     // then the file
#define IDS_RESTORED_COUNT 225
#define IDS_KEPT_COUNT 226
#define IDS_FAILED_COUNT 227
#define IDS_DELETE_QUESTION 228      // then the folder
#define IDS_DELETED 229
#define IDS_FOLDER_STAYS 230         // then the folder
#define IDS_NOT_DELETED 231          // then what is left
#define IDS_LIST_UNREADABLE 232
#define IDS_NOT_PRIVATE 233          // an elevated undo in a folder others can write
#define IDS_ALL_BACK_ALREADY 234     // then the folder
#define IDS_LOG_REPLACED 235         // lines of the log
#define IDS_LOG_FAILED 236
#define IDS_LOG_PUT_BACK 237
#define IDS_LOG_NOT_PUT_BACK 238
#define IDS_LOG_RESTORED 239
#define IDS_LOG_KEPT 240
#define IDS_NO_DESCRIPTION 241       // the start-up without Tarvelmond.txt
#define IDS_LOG_MERGE_IGNORED 242    // a replace without the old file's merged security
// The run's log (/LOG=) and the list of the switches (/?).
#define IDS_SWITCHES 243
#define IDS_LOG_BAD_ARGUMENT 244
#define IDS_LOG_ITEM 245
#define IDS_LOG_ITEM_NEEDED 246
#define IDS_LOG_NO_SUCH_ITEM 247
#define IDS_LOG_FOUND 248
#define IDS_LOG_CURRENT 249
#define IDS_LOG_NOT_FOUND 250
#define IDS_LOG_ALL_NEW 251
#define IDS_LOG_EXIT_CODE 252
#define IDS_CUT_TRANSFER 253        // a journal without its end, finished at start
#define IDS_LOG_AT_RESTART 254
#define IDS_DELTA_MISMATCH 255       // a delta that does not make the new file from the old one
#define IDS_NO_WHOLE_FILE 256
#define IDS_LOG_UNKNOWN_LEFT 257     // under /S without /FORCE
#define IDS_LOG_DAMAGED_VERSIONS 258        // a version no delta of a delta-only pair fits
// Under /CLOSEAPPS, the Restart Manager's steps in the run's log
// (restart_manager.h), and a replace at the next restart called off.
#define IDS_LOG_CLOSING 259          // then a program's name
#define IDS_LOG_NONE_HOLDING 260
#define IDS_LOG_NOT_CLOSED 261       // then the reason
#define IDS_LOG_RESTARTED 262        // then a program's name
#define IDS_LOG_NOT_RESTARTED 263    // then the reason
#define IDS_LOG_RESTART_CALLED_OFF 264  // then the file
