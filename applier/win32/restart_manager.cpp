#include "applier/win32/restart_manager.h"

#include <cstring>

#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"
#include "applier/win32/system_dlls.h"

namespace applier {

namespace {

// The programs of the session's last list (more are named by none).
constexpr UINT kListed = 16;
RM_PROCESS_INFO g_programs[kListed];
RestartManagerCalls g_system;
bool g_loaded;

bool Complete(const RestartManagerCalls& calls) {
  return calls.startSession && calls.registerResources && calls.getList && calls.shutdown && calls.restart &&
         calls.endSession;
}

// The programs holding the session's files: how many (0 after a failure,
// with `error` set), the first `named` of them in g_programs.
UINT ListPrograms(const RestartManagerCalls& calls, DWORD session, DWORD& error, UINT& named) {
  UINT needed = 0, count = kListed;
  DWORD reasons = 0;
  named = 0;
  error = calls.getList(session, &needed, &count, g_programs, &reasons);
  // More than the table holds: none is named, all are closed.
  if (error == ERROR_MORE_DATA) {
    error = 0;
    return needed ? needed : 1;
  }
  if (error) return 0;
  return named = count < kListed ? count : kListed;
}

std::wstring_view NameOf(RM_PROCESS_INFO& program) {
  program.strAppName[CCH_RM_MAX_APP_NAME] = 0;
  return program.strAppName;
}

void LogWith(UINT label, std::wstring_view text) { LogWide(WideMessage().Say(label).AddWide(text).CStr()); }

}  // namespace

const RestartManagerCalls& SystemRestartManager() {
  if (!g_loaded) {
    g_loaded = true;
    const char* name = "RmStartSession\0RmRegisterResources\0RmGetList\0RmShutdown\0RmRestart\0RmEndSession";
    // The table's members in their order, as the names above.
    void** at = reinterpret_cast<void**>(&g_system);
    for (int i = 0; i < 6; ++i, name += std::strlen(name) + 1)
      at[i] = reinterpret_cast<void*>(SystemFunction("rstrtmgr.dll", name));
  }
  return g_system;
}

void ClosedPrograms::Close(LPCWSTR* files, UINT count) {
  const RestartManagerCalls& calls = Calls();
  if (!Complete(calls)) {
    LogWith(IDS_LOG_NO_RESTART_MANAGER, L"");
    return;
  }
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  DWORD error = calls.startSession(&session_, 0, key);
  open_ = error == 0;
  if (!error) error = calls.registerResources(session_, count, files, 0, nullptr, 0, nullptr);
  UINT named = 0;
  const UINT listed = error ? 0 : ListPrograms(calls, session_, error, named);
  for (UINT i = 0; i < named; ++i) LogWith(IDS_LOG_CLOSING, NameOf(g_programs[i]));
  if (!error && listed == 0) {
    LogWith(IDS_LOG_NONE_HOLDING, L"");
    return;
  }
  if (!error) {
    // Called, so restarted afterwards even when not every program closed.
    shutDown_ = true;
    error = calls.shutdown(session_, 0, nullptr);
  }
  if (error) LogWith(IDS_LOG_NOT_CLOSED, ReasonOf(error).View());
}

void ClosedPrograms::Restart() {
  if (!open_) return;
  open_ = false;
  const RestartManagerCalls& calls = Calls();
  if (shutDown_) {
    shutDown_ = false;
    const DWORD error = calls.restart(session_, 0, nullptr);
    // The list once more, with what became of each program.
    DWORD listError = 0;
    UINT named = 0;
    ListPrograms(calls, session_, listError, named);
    for (UINT i = 0; i < named; ++i) {
      RM_PROCESS_INFO& program = g_programs[i];
      if (program.AppStatus & RmStatusRestarted) LogWith(IDS_LOG_RESTARTED, NameOf(program));
      else if (program.AppStatus & RmStatusStopped) LogWith(IDS_LOG_LEFT_CLOSED, NameOf(program));
    }
    if (error) LogWith(IDS_LOG_NOT_RESTARTED, ReasonOf(error).View());
  }
  calls.endSession(session_);
}

void AddHolderName(WideMessage& message, const wchar_t* path, const RestartManagerCalls& calls) {
  if (!Complete(calls)) return;
  DWORD session = 0, error = 0;
  UINT named = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (calls.startSession(&session, 0, key) != ERROR_SUCCESS) return;
  if (calls.registerResources(session, 1, &path, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
      (ListPrograms(calls, session, error, named), named > 0))
    message.Line().Add("使っているプログラム: ").AddWide(NameOf(g_programs[0]));
  calls.endSession(session);
}

}  // namespace applier
