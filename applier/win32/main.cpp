// Tarvelmond.exe, and 元に戻す.exe, the same program copied into a backup
// folder: reads its switches (applier/core/run_options.h) and ends with the
// run's exit code (common/exit_codes.h). It starts here, without the C
// run-time library's start-up: the program parses its own command line and
// has no global objects to construct, and that start-up would add some
// 10 KB to a program that travels in every package.
#include <windows.h>

#include "applier/win32/message_box.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/restore_dialog.h"
#include "applier/win32/run_log.h"
#include "applier/win32/state_loop.h"
#include "applier/win32/system_dlls.h"
#include "applier/win32/undo_message.h"

namespace {

// The command line read and the log it names opened; then the whole run
// (as the undo when a restore list is beside the program, else as the
// applier); the exit code, also logged.
unsigned RunFromCommandLine() {
  using namespace applier;
  RunRecord& run = Run();
  const OptionsResult parsed = ParseRunOptions(reinterpret_cast<const char16_t*>(GetCommandLineW()), run.options);
  run.exitCode = kExitCancelled;
  if (run.options.hasLog) OpenRunLog(run.options.log);
  if (parsed.error != OptionsError::kNone) {
    run.exitCode = kExitBadCommandLine;
    LogWide(WideMessage()
                .Say(IDS_LOG_BAD_ARGUMENT)
                .AddWide(std::wstring_view(reinterpret_cast<const wchar_t*>(parsed.offending.units),
                                           parsed.offending.size))
                .CStr());
  } else if (run.options.help) {
    run.exitCode = kExitDone;
    ShowTextBox(nullptr, IDS_SWITCHES, IDS_PROGRAM_CAPTION, MB_OK | MB_ICONINFORMATION);
  } else if (!RunUndoIfListed()) {
    RunApplier();
  }
  char digits[8];
  int n = 0;
  unsigned code = run.exitCode;
  do digits[7 - n++] = static_cast<char>('0' + code % 10);
  while (code /= 10);
  LogLabel(IDS_LOG_EXIT_CODE, std::string_view(digits + 8 - n, static_cast<std::size_t>(n)));
  CloseRunLog();
  return run.exitCode;
}

}  // namespace

extern "C" void WINAPI TarvelmondStart() {
  // Before anything can load a DLL: from here on, only from System32.
  applier::NarrowDllSearch();
  ExitProcess(RunFromCommandLine());
}
