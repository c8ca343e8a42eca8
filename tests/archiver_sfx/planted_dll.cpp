// A DLL planted beside a downloaded package under the name of a system DLL
// that is not a KnownDLL: the stub must never load it.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
