// The Win32 side of the model's files: the project file and the
// folder-memory file, with the message boxes the author sees.
#pragma once

#include <windows.h>

#include <string>

#include "authoring/core/exchange_model.h"

// The file error, warning icon: a text file could not be opened.
void ShowFileOpenError(HWND owner);

// Writes the model and the rows to the model's project path. On failure
// shows the file error, leaves any existing file as it was and returns false.
bool WriteProjectFile(HWND owner, const AuthoringModel& model, const FileListRows& rows);

// Replaces the model and the rows by the file at path, which then becomes
// the project path. On failure shows the file error, changes nothing (the
// project path included) and returns false.
bool ReadProjectFile(HWND owner, AuthoringModel& model, FileListRows& rows, const std::string& path);

// Records the start folder and restores the last-used folder and the
// project path from "SetTarvelmond.qsv" in it.
void LoadFolderMemory(AuthoringModel& model);

// Makes the start folder current again and writes "SetTarvelmond.qsv";
// a failure is silent.
void SaveFolderMemory(const AuthoringModel& model);
