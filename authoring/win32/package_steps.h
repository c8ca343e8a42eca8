// The archive and self-extraction steps of the build commands. Each returns
// false when it failed or was cancelled; it has then shown its own message,
// and the build sequence ends there.
#pragma once

#include <windows.h>

#include "authoring/win32/main_window_parts.h"

// Checks the file list, asks for the archive path (save dialog), refuses a
// name whose archive or package is a listed file or a file the package
// carries, and adds every listed file to the chosen archive, in list order.
bool ChooseArchiveAndPackListedFiles(MainWindowParts parts);
// The same for an ALL作成, whose package is NAME.exe, over the package plan
// (authoring/core/package_plan.h): the plan's checks, the save dialog, an
// existing NAME.exe replaced only when the author says so, then every
// planned entry (the listed files, Tarvelmond.exe, Tarvelmond.txt, "$", each
// made file written into the start folder first) added in the plan's order
// to a fresh archive beside the package, so a build never ships entries of
// an earlier one.
bool ChoosePackageAndPackPlannedEntries(MainWindowParts parts);
// Adds Tarvelmond.exe and Tarvelmond.txt from the start folder (圧縮).
bool PackApplierFiles(MainWindowParts parts);
// Writes the options file "$" into the start folder (自動起動設定).
bool WriteExtractOptions(MainWindowParts parts);
// Adds "$" from the start folder.
bool PackExtractOptions(MainWindowParts parts);
// Ends an ALL作成: converts the package's fresh archive, puts the package in
// the place of NAME.exe and deletes the fresh archive.
bool ConvertArchive(MainWindowParts parts);
// Removes what an ALL作成 that stopped has made; nothing when none is built.
void DiscardUnfinishedPackage(MainWindowParts parts);
// Asks for an archive (open dialog) and converts it.
bool ChooseAndConvertArchive(MainWindowParts parts);
// Whether an archive was chosen with the save dialog since the tool started.
bool ArchiveChosen(MainWindowParts parts);
// Asks for an archive (open dialog), adds "$" from the start folder to it
// and converts it. An archive the add made (a typed name of none) is
// removed again when the add or the convert fails.
bool ChooseArchivePackOptionsAndConvert(MainWindowParts parts);
