// UNLHA32.DLL's one export. Calls are taken one at a time: a critical
// section around the whole command, and a call made from inside a running
// one on the same thread (through a message the progress window let through)
// is refused instead of entering the section a second time.
#include <windows.h>

#include <string>

#include "archiver/core/command_line.h"
#include "archiver/core/report_text.h"
#include "archiver/dll/commands.h"

namespace {

CRITICAL_SECTION gLock;
HINSTANCE gModule = nullptr;
DWORD gRunningThread = 0;  // read and written inside gLock only

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModule = module;
    InitializeCriticalSection(&gLock);
    DisableThreadLibraryCalls(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    DeleteCriticalSection(&gLock);
  }
  return TRUE;
}

extern "C" int WINAPI Unlha(HWND window, LPCSTR commandLine, LPSTR output, DWORD outputSize) {
  EnterCriticalSection(&gLock);
  UnlhaResult result = UnlhaResult::kInternal;
  std::string report;
  if (gRunningThread == GetCurrentThreadId()) {
    result = UnlhaResult::kBusy;
    report = FormatErrorReport(result, "", "");
    CopyReport(report, output, outputSize);
    LeaveCriticalSection(&gLock);
    return ResultCode(result);
  }
  gRunningThread = GetCurrentThreadId();
  UnlhaCommand command;
  std::string error;
  if (!commandLine || !ParseUnlhaCommand(commandLine, command, error)) {
    result = UnlhaResult::kBadCommand;
    report = FormatErrorReport(result, commandLine ? commandLine : "", commandLine ? error : "コマンドがありません");
  } else if (command.kind == UnlhaCommandKind::kAdd) {
    result = AddFile(gModule, window, command, report);
  } else {
    result = MakeExecutable(gModule, window, command, report);
  }
  CopyReport(report, output, outputSize);
  gRunningThread = 0;
  LeaveCriticalSection(&gLock);
  return ResultCode(result);
}
