// The copy of one new file over an old one.
#pragma once

#include <windows.h>

namespace applier {

// How the bytes of a copy are written: WriteFile; tests give a writer that
// fails part way.
using WriteBytes = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
// The source's bytes and last-write time in place of the target, through a
// temporary file beside the target that replaces it in one step (it may
// also make a target that is not there). False when the copy did not
// happen: the target is then as it was and no temporary file is left.
bool CopyOverOldFile(const char* source, const char* target, WriteBytes write = WriteFile);

}  // namespace applier
