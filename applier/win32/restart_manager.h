// The programs that hold the files a transfer is about to replace, under
// /CLOSEAPPS: asked through the Restart Manager to close before the first
// file is kept or replaced, and restarted after the last one (or after the
// put-back), as installers do. rstrtmgr.dll comes from System32 at need
// (system_dlls.h), never imported; tests hand a table of their own.
//
// What the system promises here: RmShutdown asks politely (no forced
// shutdown is asked for), and RmRestart starts again only programs that
// registered for it, as the logged-on user and never elevated, whatever
// this program's own rights.
#pragma once

#include <windows.h>

#include <restartmanager.h>

#include "applier/win32/undo_message.h"

namespace applier {

// The Restart Manager's functions the transfer calls; a null one stands
// for a DLL or a function that is not there.
struct RestartManagerCalls {
  DWORD(WINAPI* startSession)(DWORD* session, DWORD flags, WCHAR* key);
  DWORD(WINAPI* registerResources)(DWORD session, UINT files, LPCWSTR* names, UINT processes,
                                   RM_UNIQUE_PROCESS* ids, UINT services, LPCWSTR* serviceNames);
  DWORD(WINAPI* getList)(DWORD session, UINT* needed, UINT* count, RM_PROCESS_INFO* programs, DWORD* reasons);
  DWORD(WINAPI* shutdown)(DWORD session, ULONG flags, RM_WRITE_STATUS_CALLBACK status);
  DWORD(WINAPI* restart)(DWORD session, DWORD flags, RM_WRITE_STATUS_CALLBACK status);
  DWORD(WINAPI* endSession)(DWORD session);
};

// System32's rstrtmgr.dll, loaded on the first call; its functions, each
// null when missing.
const RestartManagerCalls& SystemRestartManager();

// One Restart Manager session over the files of one transfer. Every step
// goes to the run's log: the programs asked to close, the failures, the
// programs restarted and those left closed.
class ClosedPrograms {
 public:
  // Null: System32's Restart Manager.
  explicit ClosedPrograms(const RestartManagerCalls* calls) : calls_(calls) {}
  ClosedPrograms(const ClosedPrograms&) = delete;
  ClosedPrograms& operator=(const ClosedPrograms&) = delete;
  ~ClosedPrograms() { Restart(); }

  // The files registered with a new session, the programs holding them
  // listed and asked to close (not forced; programs that did not register
  // for a restart are closed too). A file still in use afterwards (the
  // Restart Manager missing, a program that refused) is handled as
  // without /CLOSEAPPS.
  void Close(LPCWSTR* files, UINT count);
  // After the transfer (or its put-back): what was closed is restarted, and
  // the session ends. Once; nothing when nothing was closed.
  void Restart();
  // The table in use (System32's unless tests gave one).
  const RestartManagerCalls& Calls() const { return calls_ ? *calls_ : SystemRestartManager(); }

 private:
  const RestartManagerCalls* calls_;
  DWORD session_ = 0;
  bool open_ = false;
  bool shutDown_ = false;
};

// IDS_HOLDER and the name, a line of the in-use box for the file at
// `path`, when the Restart Manager names a program that holds it.
void AddHolderName(WideMessage& message, const wchar_t* path, const RestartManagerCalls& calls);

}  // namespace applier
