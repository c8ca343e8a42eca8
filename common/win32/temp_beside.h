// A new file beside a target, written in full and then moved over the target,
// so that a failed write never leaves the target half old and half new.
#pragma once

#include <windows.h>

#include "common/file_layer.h"
#include "common/win32/wide_text.h"

// Creates a new, empty file in the target's folder (so that the move over the
// target is a rename on one volume), named by the three-character prefix, up
// to four hex digits and the suffix (none, or an extension such as ".lzh"),
// fewer digits when the folder leaves no room for four (a path
// stays within MAX_PATH - 1 units). A target without a folder gets it in the
// current folder (of its drive, for "C:name"). CREATE_NEW never takes a name
// that is there already; a taken name, also one of a folder, makes it try the
// next. The handle has the access asked for and shares nothing.
// INVALID_HANDLE_VALUE and an empty temp when no name could be had;
// GetLastError then says why.
HANDLE CreateFileBeside(const wchar_t* target, const wchar_t* prefix, DWORD access, WidePath& temp,
                        const wchar_t* suffix = L"");
// The same, the file held by `file` and the failure returned as its
// reason: the form for code that keeps every handle in a FileHandle.
FileStatus CreateFileBeside(const wchar_t* target, const wchar_t* prefix, DWORD access, WidePath& temp,
                            FileHandle& file, const wchar_t* suffix = L"");
