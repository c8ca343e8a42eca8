// Tarvelmond.exe: takes no arguments and always ends with code 0.
#include <windows.h>

#include "applier/win32/state_loop.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  applier::RunApplier();
  return 0;
}
