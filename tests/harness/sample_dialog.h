// A small dialog of the harness's own, made from a real resource script, on
// which the harness test drives every kind of window a program shows.
#pragma once

#include <windows.h>

#define IDD_SAMPLE 100
#define IDD_SAMPLE_SETTING 110
#define IDC_SAMPLE_ADD_FILE 101
#define IDC_SAMPLE_ASK 102
#define IDC_SAMPLE_ADD_FOLDER 103
#define IDC_SAMPLE_SETTING 104
#define IDC_SAMPLE_LABEL 201
#define IDC_SAMPLE_LIST 300
#define IDC_SAMPLE_STATUS 400
#define IDC_SETTING_EDIT 111

#ifndef RC_INVOKED
// Creates the modeless sample dialog (visible) with its list view columns
// and status bar; `start_folder` is where its file dialog opens.
HWND CreateSampleDialog(const char* start_folder);
#endif
