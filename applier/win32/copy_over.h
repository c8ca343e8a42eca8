// The copy of one new file over an old one.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/file_layer.h"
#include "common/win32/wide_text.h"

namespace applier {

// How the bytes of a copy are written: WriteFile; tests give a writer that
// fails part way.
using WriteBytes = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
using ReplaceCall = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID);

// The system calls of a copy that tests stand in for where Wine cannot
// fail as Windows does.
struct CopyCalls {
  WriteBytes write = WriteFile;
  ReplaceCall replace = ReplaceFileW;
};

// The prefixes of the fresh files beside a target (the file layer's
// CreateFileBeside names them, temp_beside.h): the new bytes, and the name
// the replace moves the old file to. The clean-up after a cut run removes
// what a copy left under them (cut_transfer.cpp).
inline constexpr wchar_t kFreshPrefix[] = L"~tv";
inline constexpr wchar_t kKeptPrefix[] = L"~tk";
// Whether a name is one of those: kFreshPrefix or, unless newOnly,
// kKeptPrefix, then one to four lower-case hex digits.
bool IsCopyTempName(std::wstring_view name, bool newOnly);

struct CopyResult {
  // Ok when the new file is in place; else the first failure met (the
  // replace's, never that of a step tried after it), ERROR_FILE_READ_ONLY
  // for a read-only old file, ERROR_DIRECTORY for a folder.
  FileStatus status;
  // The old file's security could not be merged, and the replace went on
  // without it (its own access list was put on the new file first).
  bool mergeIgnored = false;
};

// The source's bytes and last-write time in place of the target, through a
// temporary file beside the target that replaces it in one step (it may
// also make a target that is not there). After a failure the target is as
// it was (the old file back under its name when the replace had moved it
// away) and no file of the copy is left.
// With sourceIsFresh the source is such a temporary file already, written
// beside the target with its time (a file rebuilt from a delta,
// delta_source.h): it is moved in place, not copied, and after a failure it
// is still there for the caller to try again or delete.
CopyResult ReplaceOldFile(const wchar_t* source, const char* target, const CopyCalls& calls = CopyCalls(),
                          bool sourceIsFresh = false);
// The same: done, or why not.
FileStatus CopyOverOldFile(const char* source, const char* target, WriteBytes write = WriteFile);

// A copy of the source (its bytes and last-write time, on the disk) as a
// new fresh file beside the target, written through the handle that made
// it: its path in `copy`, or why not, with no file left.
FileStatus CopyBeside(const wchar_t* source, const wchar_t* target, WidePath& copy, WriteBytes write = WriteFile);

// Failures that end when another program lets go of the file: worth a retry.
bool IsInUseError(const FileStatus& status);

}  // namespace applier
