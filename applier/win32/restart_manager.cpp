#include "applier/win32/restart_manager.h"

#include <cstring>

#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"
#include "applier/win32/system_dlls.h"
#include "common/win32/file_layer_win32.h"

namespace applier {

namespace {

// The programs of the session's last list (more are named by none).
constexpr UINT kListed = 16;
RM_PROCESS_INFO g_programs[kListed];
RestartManagerCalls g_system;
// Filled as an array of six pointers, in the order of its members.
static_assert(sizeof(RestartManagerCalls) == 6 * sizeof(void*), "six functions and nothing else");
bool g_loaded;

bool Complete(const RestartManagerCalls& calls) {
  return calls.startSession && calls.registerResources && calls.getList && calls.shutdown && calls.restart &&
         calls.endSession;
}

// The programs holding the session's files: how many (`needed`), the
// first `named` of them in g_programs (none when more than it holds); the
// error.
DWORD ListPrograms(const RestartManagerCalls& calls, DWORD session, UINT& needed, UINT& named) {
  UINT count = kListed;
  DWORD reasons = 0;
  needed = named = 0;
  const DWORD error = calls.getList(session, &needed, &count, g_programs, &reasons);
  if (error == ERROR_MORE_DATA) return 0;
  if (!error) named = count < kListed ? count : kListed;
  return error;
}

// A session over the files, their holders listed; the error (`open` when
// the session was started).
DWORD OpenSession(const RestartManagerCalls& calls, LPCWSTR* files, UINT count, DWORD& session, bool& open,
                  UINT& needed, UINT& named) {
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  // No Restart Manager: as a DLL that is not there.
  DWORD error = Complete(calls) ? calls.startSession(&session, 0, key) : ERROR_MOD_NOT_FOUND;
  open = !error;
  if (!error) error = calls.registerResources(session, count, files, 0, nullptr, 0, nullptr);
  needed = named = 0;
  return error ? error : ListPrograms(calls, session, needed, named);
}

std::wstring_view NameOf(RM_PROCESS_INFO& program) {
  program.strAppName[CCH_RM_MAX_APP_NAME] = 0;
  return program.strAppName;
}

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
  UINT needed, named;
  DWORD error = OpenSession(*(calls_ = &Calls()), files, count, session_, open_, needed, named);
  for (UINT i = 0; i < named; ++i) LogLabel(IDS_LOG_CLOSING, NameOf(g_programs[i]));
  if (!error && !needed) return LogLabel(IDS_LOG_NONE_HOLDING, L"");
  if (!error) {
    // Called, so restarted afterwards even when not every program closed.
    shutDown_ = true;
    error = calls_->shutdown(session_, 0, nullptr);
  }
  if (error) LogLabel(IDS_LOG_NOT_CLOSED, FailureReason(FileStatusOf(error)).View());
}

void ClosedPrograms::Restart() {
  if (!open_) return;
  open_ = false;
  const RestartManagerCalls& calls = *calls_;
  if (shutDown_) {
    shutDown_ = false;
    const DWORD error = calls.restart(session_, 0, nullptr);
    // The list once more, with what became of each program (one that did
    // not register for a restart stays closed).
    UINT needed = 0, named = 0;
    ListPrograms(calls, session_, needed, named);
    for (UINT i = 0; i < named; ++i)
      if (g_programs[i].AppStatus & RmStatusRestarted) LogLabel(IDS_LOG_RESTARTED, NameOf(g_programs[i]));
    if (error) LogLabel(IDS_LOG_NOT_RESTARTED, FailureReason(FileStatusOf(error)).View());
  }
  calls.endSession(session_);
}

void AddHolderName(WideMessage& message, const wchar_t* path, const RestartManagerCalls& calls) {
  DWORD session = 0;
  bool open = false;
  UINT needed, named;
  if (OpenSession(calls, &path, 1, session, open, needed, named) == ERROR_SUCCESS && named > 0)
    message.Line().Say(IDS_HOLDER).AddWide(NameOf(g_programs[0]));
  if (open) calls.endSession(session);
}

}  // namespace applier
