// The applier's DLL search: narrowed to System32 before anything can load a
// DLL, and the system DLLs it calls only at need (the file dialog's
// comdlg32, shell32 for the application data folder, rstrtmgr for the
// programs that hold files in use) loaded then, from
// System32, not imported: an import is loaded with the program, before its
// first instruction, and under some loaders brings DLLs of its own from the
// program's folder (the package's extraction folder, a backup folder), where
// another process may have planted them.
#pragma once

#include <windows.h>

#include <commdlg.h>

namespace applier {

// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32), looked up (Windows
// 7 without its update KB2533623 lacks it, and a static import of it would
// keep the program from starting there); without it at least the current
// folder leaves the search.
void NarrowDllSearch();

// GetOpenFileNameW and SHGetFolderPathW of the System32 DLLs; FALSE and
// E_FAIL when they cannot be loaded.
BOOL ShowOpenFileDialog(OPENFILENAMEW* open);
HRESULT FolderPath(int folder, wchar_t* path);
// A function of that DLL of System32 (loaded by its full path, then left
// loaded); null when either is missing.
FARPROC SystemFunction(const char* dll, const char* name);

}  // namespace applier
