// Tarvelmond.exe, and 元に戻す.exe, the same program copied into a backup
// folder: reads its switches (applier/win32/run_log.h) and ends with the
// run's exit code. It starts here, without the C run-time library's
// start-up: the program parses its own command line and has no global
// objects to construct, and that start-up would add some 10 KB to a
// program that travels in every package.
#include <windows.h>

#include "applier/win32/run_log.h"
#include "applier/win32/system_dlls.h"


extern "C" void WINAPI TarvelmondStart() {
  // Before anything can load a DLL: from here on, only from System32.
  applier::NarrowDllSearch();
  ExitProcess(applier::RunFromCommandLine());
}
