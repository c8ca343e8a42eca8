// Binds Unlha at load time through the import library, as the authoring tool
// does; only its import table is examined (it is never run).
#include <windows.h>

extern "C" int WINAPI Unlha(HWND, LPCSTR, LPSTR, DWORD);

int main() { return Unlha(nullptr, "", nullptr, 0); }
