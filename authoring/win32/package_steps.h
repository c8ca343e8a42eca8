// The archive and self-extraction steps of the build commands. Each returns
// false when it failed or was cancelled; it has then shown its own message,
// and the build sequence ends there.
#pragma once

#include <windows.h>

#include "authoring/win32/main_window_parts.h"

// Checks the file list, asks for the archive path (save dialog) and adds
// every listed file to it, in list order.
bool ChooseArchiveAndPackListedFiles(MainWindowParts parts);
// Adds Tarvelmond.exe and Tarvelmond.txt from the start folder.
bool PackApplierFiles(HWND owner);
// Writes the options file "$" into the start folder.
bool WriteExtractOptions(HWND owner);
// Adds "$" from the start folder.
bool PackExtractOptions(HWND owner);
// Converts the chosen archive and deletes the archive that the convert
// leaves behind (the archive path with ".lzh" appended).
bool ConvertArchive(HWND owner);
// Asks for an archive (open dialog) and converts it.
bool ChooseAndConvertArchive(HWND owner);
