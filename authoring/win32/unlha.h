// The archiver library UNLHA32.DLL, bound when the program is loaded.
#pragma once

#include <windows.h>

// Runs one command line; 0 on success. The report, in code page 932, goes
// into output, cut to outputSize bytes with a terminating zero.
extern "C" int WINAPI Unlha(HWND window, LPCSTR commandLine, LPSTR output, DWORD outputSize);
