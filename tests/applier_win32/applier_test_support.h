// Shared pieces of the applier's Windows tests: a session made from a
// description text, the dialogs opened on it, and the real Tarvelmond.exe
// run from another process. Files and drive folders come from
// tests/support/win32/test_files.h.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "applier/win32/applier_session.h"
#include "tests/support/win32/test_files.h"

namespace applier_test {

using namespace test_support;

// A fresh session as the state loop starts it, the text parsed as the
// description read at start, with that start folder.
std::unique_ptr<applier::ApplierSession> MakeSession(const std::string& description,
                                                     const std::string& startFolder = "");

// The dialog of that template and procedure, created on the session.
HWND OpenDialog(int resource, DLGPROC procedure, applier::ApplierSession& session);

// A quit message left by a dialog's WM_DESTROY would end the next loop.
void DrainQuitMessage();

// A file name no other file of the test drives has.
std::string Unique(const std::string& stem);

// The results dialog on a session of its own, the start folder on c:, a
// folder on d: for the old files.
class ResultsDialogTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // The session of that description; its first item is the chosen one.
  void Load(const std::string& description);
  // The results dialog: its WM_INITDIALOG searches and fills the list.
  void Open();
  HWND List() const { return session_->resultsList; }

  DriveFolder start_{"c:\\"};
  DriveFolder onD_{"d:\\"};
  HWND dialog_ = nullptr;
  std::unique_ptr<applier::ApplierSession> session_;
};

// Where Wine keeps a Windows path on the host ("" when it cannot say), and
// a host shell command (no double quotes) run to its end, as another
// process of the user would act (Wine follows the host's symbolic links as
// Windows follows junctions); true when it ended with 0.
std::string HostPathOf(const std::string& path);
bool RunOnHost(const std::string& script);

// The program under test, next to this test in the build tree's bin/.
std::string TarvelmondExePath();

// The package as extracted into `folder`: the program, the description
// (unless empty) and each new file, holding "new " and its name.
void ExtractPackage(const std::string& folder, const std::string& description,
                    const std::vector<std::string>& newFiles);

// Where the applier keeps its backups: the local application data's
// Tarvelmond\バックアップ.
std::string BackupRoot();
// The full path of the one backup folder that `before` (FolderNames of
// BackupRoot() earlier) did not hold; "" unless there is exactly one.
std::string NewBackupFolder(const std::vector<std::string>& before);
// A text of this source (code page 932) in UTF-8, as the run's log writes
// it, and back.
std::string Utf8Of(const std::string& cp932);
std::string Cp932Of(const std::string& utf8);
// Line n (from 0) of a message box text; "" when it has fewer.
std::string LineOf(const std::string& text, int n);

// Tarvelmond.exe started in `folder`; windows of its process found and
// answered from here.
class ApplierProcess {
 public:
  ApplierProcess(const std::string& exe, const std::string& folder);
  ~ApplierProcess();
  // A visible top-level window of the process with that caption (and, when
  // given, that class), waited for up to 60 s; nullptr if none came.
  HWND WaitForWindow(const char* caption, const char* className = nullptr);
  // Message box: its text, then that button pressed.
  std::string AnswerMessageBox(const char* caption, int button = IDOK);
  void PostCommand(HWND window, int id);
  bool WaitUntilGone(HWND window);
  // Exit code, or -1 when it did not end within 60 s.
  int WaitForExit();

 private:
  PROCESS_INFORMATION process_ = {};
};

}  // namespace applier_test
