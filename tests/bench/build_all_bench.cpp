// Times ALL作成 in the real SetTarvelmond.exe: from the menu command to the
// completion box, the save dialog answered at once, RUNS times in one
// running tool (its example project open). Prints one time per run in ms.
//
//   build_all_bench.exe START_FOLDER OUT_FOLDER RUNS
// (scripts/bench_cli.sh prepares the start folder and runs it under Wine.)
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "authoring/win32/resources/resource_ids.h"
#include "tests/bench/bench_clock.h"
#include "tests/harness/harness.h"

namespace {

// A visible top-level window of the process, polled every millisecond.
HWND WaitFor(DWORD process, const char* className, const char* caption, int timeoutMs = 60000) {
  for (int waited = 0; waited < timeoutMs; ++waited) {
    if (HWND found = harness::FindWindowOfProcess(process, className, caption)) return found;
    Sleep(1);
  }
  return nullptr;
}

void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void WaitGone(HWND window) {
  for (int waited = 0; IsWindow(window) && IsWindowVisible(window) && waited < 60000; ++waited) Sleep(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: build_all_bench.exe START_FOLDER OUT_FOLDER RUNS\n");
    return 2;
  }
  const std::string start = argv[1], out = argv[2];
  const int runs = std::atoi(argv[3]);
  const std::string program = start + "\\SetTarvelmond.exe";
  SHELLEXECUTEINFOA launch = {};
  launch.cbSize = sizeof launch;
  launch.fMask = SEE_MASK_NOCLOSEPROCESS;
  launch.lpFile = program.c_str();
  launch.lpDirectory = start.c_str();
  launch.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&launch)) return 1;
  const DWORD process = GetProcessId(launch.hProcess);
  HWND main = WaitFor(process, "Main Window", "SetTarvelmond Ver1.00");
  if (!main) return 1;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
  int status = 0;
  for (int run = 0; run < runs && status == 0; ++run) {
    const std::string name = out + "\\bench" + std::to_string(run);
    const bench::Stopwatch watch;
    PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
    HWND save = WaitFor(process, "#32770", "圧縮ファイル名");
    if (!save) {
      status = 1;
      break;
    }
    SetDlgItemTextA(save, 0x47C, name.c_str());
    Press(save, IDOK);
    HWND done = WaitFor(process, "#32770", "実行ファイル作成");
    const double ms = watch.Milliseconds();
    if (!done || GetFileAttributesA((name + ".exe").c_str()) == INVALID_FILE_ATTRIBUTES) status = 1;
    std::printf("%.1f\n", ms);
    std::fflush(stdout);
    if (done) {
      Press(done, IDOK);
      WaitGone(done);
    }
  }
  PostMessageA(main, WM_CLOSE, 0, 0);
  if (HWND ask = WaitFor(process, "#32770", "終了", 10000)) Press(ask, IDNO);
  if (WaitForSingleObject(launch.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(launch.hProcess, 1);
  CloseHandle(launch.hProcess);
  return status;
}
