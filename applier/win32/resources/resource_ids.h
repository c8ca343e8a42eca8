// Resource and control identifiers of Tarvelmond.exe, by range:
//   1-9      icon and dialog templates
//   100-199  controls of the dialogs (each dialog numbers its own from 101)
//   300      the results list, made at run time
// and, in a namespace of their own (text 300 is no control), the user texts
// of the STRINGTABLEs in texts_ja.rc and texts_en.rc:
//   200-342  packed in blocks of 16 ids, as the tables are stored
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
#define IDS_OTHER_ERROR 214          // the lead of a system error's text, before its number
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
// The results list's state column and the closing box.
#define IDS_OTHERS_BEFORE 259        // "<state> ほか N 件": before and after the count
#define IDS_OTHERS_AFTER 260
#define IDS_STATE_KNOWN_OLD 261      // one per StateName after kNone, in its order
#define IDS_STATE_ALREADY_NEW 262
#define IDS_STATE_UNKNOWN 263
#define IDS_STATE_NO_WHOLE_FILE 264
#define IDS_DAMAGED_VERSION_LIST 265
#define IDS_UNKNOWN_VERSION_QUESTION 266  // then the files
#define IDS_ALL_ALREADY_NEW 267
#define IDS_DONE_FIRST_LINE 268
#define IDS_REPLACED_HEADING 269     // the closing box's lists, in RowOutcome's order
#define IDS_ALREADY_NEW_HEADING 270
#define IDS_SKIPPED_HEADING 271
#define IDS_NOT_FOUND_HEADING 272
// The boxes of the item choice, the search and the transfer.
#define IDS_PROGRAM_CAPTION 273
#define IDS_NO_SUCH_ITEM 274
#define IDS_SEARCH_CAPTION 275
#define IDS_OLD_FILE_NOT_FOUND 276
#define IDS_OPEN_TITLE 277           // the path correction's file dialog
#define IDS_EXCHANGE_CAPTION 278
#define IDS_TRANSFER_FAILED 279
#define IDS_CHANGED_SINCE_FOUND 280  // then the file, then IDS_NOTHING_REPLACED
#define IDS_NOTHING_REPLACED 281
#define IDS_HELD_BY_OTHERS 282       // then the file, the holder, the two hints
#define IDS_HOLDER 283
#define IDS_CLOSE_AND_RETRY 284
#define IDS_CANCEL_PUTS_BACK 285
#define IDS_LOG_CAPTION_BEFORE 286   // a box in the log: "［caption］ text"
#define IDS_LOG_CAPTION_AFTER 287
#define IDS_COLUMN_FIRST 288         // the results list's heads, columns 0 to 4: 288-292

// Dialog texts (ShowDialogTexts): the caption at the dialog's first id,
// control 100 + n at first + n.
#define IDS_SEARCH_NOTICE_TEXTS 293  // 293-295
#define IDS_ITEM_CHOICE_TEXTS 304    // 304-320: controls 101-116 (114-116 without)
#define IDS_RESULTS_TEXTS 321        // 321-334: controls 101-113
// Under /CLOSEAPPS, the Restart Manager's steps in the run's log
// (restart_manager.h), and a replace at the next restart called off.
#define IDS_LOG_CLOSING 335          // then a program's name
#define IDS_LOG_NONE_HOLDING 336
#define IDS_LOG_NOT_CLOSED 337       // then the reason
#define IDS_LOG_RESTARTED 338        // then a program's name
#define IDS_LOG_NOT_RESTARTED 339    // then the reason
#define IDS_LOG_RESTART_CALLED_OFF 340  // then the file
// After a file in the closing box left because no delta of the package fits its version.
#define IDS_NO_DELTA_FITS 341
#define IDS_LOG_UNKNOWN_FORCED 342  // under /S with /FORCE: a version the package does not know, replaced
