// Tarvelmond.exe: takes no arguments and always ends with code 0. It starts
// here, without the C run-time library's start-up: the program has no
// arguments to parse and no global objects to construct, and that start-up
// would add some 10 KB to a program that travels in every package.
#include <windows.h>

#include "applier/win32/state_loop.h"

extern "C" void WINAPI TarvelmondStart() {
  applier::RunApplier();
  ExitProcess(0);
}
