// Files in use under an unattended run, in this process: /CLOSEAPPS through
// a Restart Manager table the test hands (Wine's own lists no program), and
// the run that is not elevated (the answer handed too: Wine runs every
// program elevated) with a file really held open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "applier/win32/backup_folder.h"
#include "applier/win32/replace_at_restart.h"
#include "applier/win32/restart_manager.h"
#include "applier/win32/run_log.h"
#include "applier/win32/silent_run.h"
#include "applier/win32/transfer.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

namespace {

constexpr DWORD kSession = 4711;

// What the Restart Manager was asked, and what the test's program does.
struct FakeRestartManager {
  std::vector<std::string> calls;
  std::vector<std::wstring> registered;
  HANDLE holder = INVALID_HANDLE_VALUE;  // the "program"'s handle on the file
  DWORD shutdownAnswer = 0, restartAnswer = 0;
  UINT holders = 1;  // how many programs the list says hold the files
  DWORD status = RmStatusRunning;
  bool restartable = true;
  // What the files held at the shutdown and at the restart, and whether a
  // backup folder was there at the shutdown.
  std::vector<std::string> watched;
  std::vector<std::string> atShutdown, atRestart;
  bool backupAtShutdown = false;
  std::vector<std::string> backupsBefore;
} g_fake;

std::vector<std::string> Contents() {
  std::vector<std::string> contents;
  for (const std::string& path : g_fake.watched) contents.push_back(ReadText(path));
  return contents;
}

DWORD WINAPI FakeStart(DWORD* session, DWORD, WCHAR* key) {
  g_fake.calls.push_back("start");
  *session = kSession;
  key[0] = 0;
  return 0;
}

DWORD WINAPI FakeRegister(DWORD session, UINT files, LPCWSTR* names, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*) {
  g_fake.calls.push_back(session == kSession ? "register" : "register: another session");
  for (UINT i = 0; i < files; ++i) g_fake.registered.push_back(names[i]);
  return 0;
}

DWORD WINAPI FakeList(DWORD session, UINT* needed, UINT* count, RM_PROCESS_INFO* programs, DWORD* reasons) {
  g_fake.calls.push_back(session == kSession ? "list" : "list: another session");
  *needed = g_fake.holders;
  *reasons = RmRebootReasonNone;
  if (*count < g_fake.holders) return ERROR_MORE_DATA;
  *count = 1;
  programs[0] = RM_PROCESS_INFO();
  programs[0].Process.dwProcessId = 1234;
  lstrcpyW(programs[0].strAppName, L"Held Editor");
  programs[0].ApplicationType = RmMainWindow;
  programs[0].AppStatus = g_fake.status;
  programs[0].bRestartable = g_fake.restartable;
  return 0;
}

DWORD WINAPI FakeShutdown(DWORD session, ULONG flags, RM_WRITE_STATUS_CALLBACK) {
  // Asked politely: neither forced nor only the registered ones.
  g_fake.calls.push_back(session != kSession ? "shutdown: another session"
                         : flags != 0       ? "shutdown with flags " + std::to_string(flags)
                                            : "shutdown");
  g_fake.atShutdown = Contents();
  g_fake.backupAtShutdown = !NewBackupFolder(g_fake.backupsBefore).empty();
  if (g_fake.shutdownAnswer) return g_fake.shutdownAnswer;
  // The program closes: it lets go of the file.
  if (g_fake.holder != INVALID_HANDLE_VALUE) CloseHandle(g_fake.holder);
  g_fake.holder = INVALID_HANDLE_VALUE;
  g_fake.status = RmStatusStopped;
  return 0;
}

DWORD WINAPI FakeRestart(DWORD session, DWORD, RM_WRITE_STATUS_CALLBACK) {
  g_fake.calls.push_back(session == kSession ? "restart" : "restart: another session");
  g_fake.atRestart = Contents();
  if (g_fake.status == RmStatusStopped) g_fake.status |= g_fake.restartable ? RmStatusRestarted : 0;
  return g_fake.restartAnswer;
}

DWORD WINAPI FakeEnd(DWORD session) {
  g_fake.calls.push_back(session == kSession ? "end" : "end: another session");
  return 0;
}

const RestartManagerCalls kFake = {FakeStart, FakeRegister, FakeList, FakeShutdown, FakeRestart, FakeEnd};
// rstrtmgr.dll missing: no function at all.
const RestartManagerCalls kMissing = {};

// A run with the switches: the log opened on `log`, the elevation answered.
class UnattendedRun {
 public:
  UnattendedRun(const std::string& log, bool closeApps, Elevation elevation, bool silent = true) : log_(log) {
    RunRecord& run = Run();
    run.options = RunOptions();
    run.options.silent = silent;
    run.options.closeApps = closeApps;
    run.exitCode = kExitCancelled;
    const WidePath path{std::string_view(log)};
    OptionText text;
    for (wchar_t c : path.View()) text.units[text.size++] = static_cast<char16_t>(c);
    EXPECT_TRUE(OpenRunLog(text));
    AnswerElevation(elevation);
  }
  ~UnattendedRun() {
    CloseRunLog();
    Run().options = RunOptions();
    AnswerElevation(Elevation::kAsTheToken);
    DeleteFileW(WidePath(std::string_view(log_)).CStr());
  }
  // The log so far, in code page 932.
  std::string Log() const {
    HANDLE file = CreateFileW(WidePath(std::string_view(log_)).CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    if (file != INVALID_HANDLE_VALUE) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    bytes.resize(got);
    return Cp932Of(bytes);
  }

 private:
  std::string log_;
};

class ClosingPrograms : public ResultsDialogTest {
 protected:
  void SetUp() override { g_fake = FakeRestartManager(); }
  void TearDown() override {
    if (g_fake.holder != INVALID_HANDLE_VALUE) CloseHandle(g_fake.holder);
    g_fake.holder = INVALID_HANDLE_VALUE;
    // Nothing of a run stays pending in this prefix.
    for (const std::string& path : g_fake.watched) ReplacesAtRestart(path, true);
    for (const std::string& name : FolderNames(BackupRoot()))
      if (std::find(backupsBefore_.begin(), backupsBefore_.end(), name) == backupsBefore_.end())
        RemoveTree(BackupRoot() + "\\" + name);
    ResultsDialogTest::TearDown();
  }
  // Item "A": the held file first, then the other one, old on d:\app.
  void Prepare(const std::string& held, const std::string& other) {
    std::string text = "TIT=t\r\nNAM=A\r\n";
    for (const auto& [old, fresh] : {std::pair{held, std::string("h.dll")}, std::pair{other, std::string("o.dll")}}) {
      text += "MOT=" + old + "\r\nNEW=" + fresh + "\r\nFEND\r\n";
      ASSERT_TRUE(WriteText(start_.File(fresh), "new " + fresh));
      ASSERT_TRUE(WriteText(onD_.File("app\\" + old), "old"));
      g_fake.watched.push_back(onD_.File("app\\" + old));
    }
    Load(text + "NEND\r\n");
  }
  // The held file opened as a program holds it: read, no delete sharing.
  void Hold() {
    g_fake.holder = CreateFileW(WidePath(std::string_view(g_fake.watched[0])).CStr(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(g_fake.holder, INVALID_HANDLE_VALUE);
  }

  std::string OldFile(const std::string& name) { return onD_.File("app\\" + name); }

  const std::vector<std::string> backupsBefore_ = FolderNames(BackupRoot());
};

}  // namespace

// The program holding a file is asked to close before the backup is made,
// and restarted once the transfer, or its put-back, is done.
TEST_F(ClosingPrograms, TheHoldersCloseBeforeTheTransferAndRestartAfterItOrAfterThePutBack) {
  struct Case {
    const char* what;
    bool laterRowFails;  // the other file read-only: everything is put back
    bool restartable;
    unsigned code;
  } cases[] = {
      {"done", false, true, kExitDone},
      {"done, the program not registered for a restart (it stays closed)", false, false, kExitDone},
      {"a later row fails and all is put back", true, true, kExitFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_fake = FakeRestartManager();
    g_fake.restartable = c.restartable;
    const std::string held = Unique("表held"), other = Unique("other");
    Prepare(held, other);
    Open();
    Hold();
    if (c.laterRowFails) SetFileAttributesA(OldFile(other).c_str(), FILE_ATTRIBUTE_READONLY);
    g_fake.backupsBefore = FolderNames(BackupRoot());
    {
      UnattendedRun run(start_.File("run.log"), true, Elevation::kElevated);
      TransferFiles(dialog_, *session_, 0, CopyCalls(), &kFake);
      EXPECT_EQ(applier::Run().exitCode, c.code) << run.Log();
      const std::string log = run.Log();
      EXPECT_NE(log.find("閉じるよう求めた: Held Editor\r\n"), std::string::npos) << log;
      EXPECT_EQ(log.find("再起動した: Held Editor\r\n") != std::string::npos, c.restartable) << log;
      EXPECT_EQ(log.find("再起動時に置換"), std::string::npos) << log;
    }
    const std::vector<std::string> calls = {"start", "register", "list", "shutdown", "restart", "list", "end"};
    EXPECT_EQ(g_fake.calls, calls);
    const std::vector<std::wstring> registered = {WidePath(std::string_view(OldFile(held))).CStr(),
                                                  WidePath(std::string_view(OldFile(other))).CStr()};
    EXPECT_EQ(g_fake.registered, registered);
    // Closed while every file was old and before the backup was made;
    // restarted when they were new, or old again after the put-back.
    EXPECT_EQ(g_fake.atShutdown, (std::vector<std::string>{"old", "old"}));
    EXPECT_FALSE(g_fake.backupAtShutdown);
    const std::vector<std::string> after =
        c.laterRowFails ? std::vector<std::string>{"old", "old"} : std::vector<std::string>{"new h.dll", "new o.dll"};
    EXPECT_EQ(g_fake.atRestart, after);
    EXPECT_EQ(Contents(), after);
    SetFileAttributesA(OldFile(other).c_str(), FILE_ATTRIBUTE_NORMAL);
    DestroyWindow(dialog_);
    DrainQuitMessage();
    TearDown();
  }
}

// More holders than the program's list has room for (RmGetList says
// ERROR_MORE_DATA): they are closed all the same, unnamed; a restart that
// fails (ERROR_FAIL_RESTART) is logged and the transfer stands.
TEST_F(ClosingPrograms, MoreHoldersThanTheListHoldsCloseAndAFailedRestartIsLogged) {
  g_fake.holders = 100;
  g_fake.restartAnswer = 352;  // ERROR_FAIL_RESTART
  const std::string held = Unique("表held"), other = Unique("other");
  Prepare(held, other);
  Open();
  Hold();
  {
    UnattendedRun run(start_.File("run.log"), true, Elevation::kElevated);
    TransferFiles(dialog_, *session_, 0, CopyCalls(), &kFake);
    const std::string log = run.Log();
    EXPECT_EQ(applier::Run().exitCode, kExitDone) << log;
    EXPECT_EQ(log.find("閉じるよう求めた"), std::string::npos) << log;
    EXPECT_EQ(log.find("ファイルを使っているプログラムはありません。"), std::string::npos) << log;
    EXPECT_NE(log.find("再起動できなかった: Windows のエラー 352"), std::string::npos) << log;
  }
  EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"start", "register", "list", "shutdown", "restart", "list", "end"}));
  EXPECT_EQ(g_fake.atShutdown, (std::vector<std::string>{"old", "old"}));
  EXPECT_EQ(Contents(), (std::vector<std::string>{"new h.dll", "new o.dll"}));
}

// By hand with /CLOSEAPPS the same: closed before, restarted after, and the
// closing box shown once they are back.
TEST_F(ClosingPrograms, ARunByHandWithTheSwitchClosesAndRestartsTheHoldersToo) {
  const std::string held = Unique("表held"), other = Unique("other");
  Prepare(held, other);
  Open();
  Hold();
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  {
    UnattendedRun run(start_.File("run.log"), true, Elevation::kElevated, false);
    TransferFiles(dialog_, *session_, 0, CopyCalls(), &kFake);
    EXPECT_EQ(applier::Run().exitCode, kExitDone) << run.Log();
    EXPECT_NE(run.Log().find("再起動した: Held Editor\r\n"), std::string::npos) << run.Log();
  }
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 0), "ファイルコピーが正常に終了しました。");
  EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"start", "register", "list", "shutdown", "restart", "list", "end"}));
  EXPECT_EQ(g_fake.atRestart, (std::vector<std::string>{"new h.dll", "new o.dll"}));
}

// When the programs cannot be closed (the shutdown refused, or no Restart
// Manager at all), a file in use goes as it goes without /CLOSEAPPS: an
// elevated run replaces it at the next restart (3010), one that is not
// elevated fails and puts everything back (1603).
TEST_F(ClosingPrograms, WhenTheProgramsCannotBeClosedTheRunGoesOnAsWithoutTheSwitch) {
  struct Case {
    const char* what;
    const RestartManagerCalls* table;
    Elevation elevation;
    unsigned code;
    std::vector<std::string> calls;
    const char* line;
  } cases[] = {
      {"the shutdown refused, elevated", &kFake, Elevation::kElevated, kExitRestartNeeded,
       {"start", "register", "list", "shutdown", "restart", "list", "end"},
       "プログラムを閉じられなかった: Windows のエラー 351"},
      // The box a run by hand would show (logged, answered キャンセル) names
      // the holder from a session of its own.
      {"the shutdown refused, not elevated", &kFake, Elevation::kNotElevated, kExitFailed,
       {"start", "register", "list", "shutdown", "start", "register", "list", "end", "restart", "list", "end"},
       "プログラムを閉じられなかった: Windows のエラー 351"},
      {"no Restart Manager, elevated", &kMissing, Elevation::kElevated, kExitRestartNeeded, {},
       "プログラムを閉じられなかった: Windows のエラー 126"},
      {"no Restart Manager, not elevated", &kMissing, Elevation::kNotElevated, kExitFailed, {},
       "プログラムを閉じられなかった: Windows のエラー 126"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_fake = FakeRestartManager();
    g_fake.shutdownAnswer = 351;  // ERROR_FAIL_SHUTDOWN: a program refused
    const std::string held = Unique("表held"), other = Unique("other");
    Prepare(held, other);
    Open();
    Hold();
    {
      UnattendedRun run(start_.File("run.log"), true, c.elevation);
      TransferFiles(dialog_, *session_, 0, CopyCalls(), c.table);
      const std::string log = run.Log();
      EXPECT_EQ(applier::Run().exitCode, c.code) << log;
      // The reason is the one system-error text: the code, then the system's words.
      EXPECT_NE(log.find(std::string(c.line)), std::string::npos) << log;
      const bool scheduled = c.code == kExitRestartNeeded;
      EXPECT_EQ(log.find("再起動時に置換: " + OldFile(held)) != std::string::npos, scheduled) << log;
      // Not elevated: the held file's reason, and everything put back.
      if (!scheduled) EXPECT_NE(log.find("失敗: " + OldFile(held) + " (ほかのプログラムが使っています)"), std::string::npos) << log;
      EXPECT_EQ(log.find("使っているプログラム: Held Editor") != std::string::npos, !scheduled && c.table == &kFake)
          << log;
    }
    EXPECT_EQ(g_fake.calls, c.calls);
    const bool scheduled = c.code == kExitRestartNeeded;
    EXPECT_EQ(ReadText(OldFile(held)), "old");
    EXPECT_EQ(ReadText(OldFile(other)), scheduled ? "new o.dll" : "old");
    EXPECT_EQ(ReplacesAtRestart(OldFile(held), false), scheduled ? 1 : 0);
    DestroyWindow(dialog_);
    DrainQuitMessage();
    TearDown();
  }
}

// A run that is not elevated cannot have a file replaced at the next
// restart: under /S, with a file held open without delete sharing, the
// whole run (search, backup, transfer) ends with 1603 and every file as it
// was, bytes and times, with nothing beside them and nothing pending.
TEST_F(ClosingPrograms, NotElevatedAFileInUseFailsTheSilentRunAndEveryFileStaysAsItWas) {
  const std::string names[] = {Unique("表first"), Unique("予held"), Unique("last")};
  std::string text = "TIT=t\r\nNAM=A\r\n";
  for (int i = 0; i < 3; ++i) {
    const std::string fresh = "n" + std::to_string(i) + ".dll";
    text += "MOT=" + names[i] + "\r\nNEW=" + fresh + "\r\nFEND\r\n";
    ASSERT_TRUE(WriteText(start_.File(fresh), "new " + fresh));
    ASSERT_TRUE(WriteText(onD_.File("app\\" + names[i]), "old bytes " + std::to_string(i)));
    SetLastWriteUtc(onD_.File("app\\" + names[i]), 2003, 4, 5, 6, i);
    g_fake.watched.push_back(onD_.File("app\\" + names[i]));
  }
  Load(text + "NEND\r\n");
  std::vector<std::uint64_t> times;
  for (const std::string& path : g_fake.watched) times.push_back(LastWriteTime(path));
  HANDLE holder = CreateFileW(WidePath(std::string_view(g_fake.watched[1])).CStr(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  {
    UnattendedRun run(start_.File("run.log"), false, Elevation::kNotElevated);
    RunSilentSession(*session_);
    const std::string log = run.Log();
    EXPECT_EQ(applier::Run().exitCode, kExitFailed) << log;
    EXPECT_NE(log.find("置換: " + g_fake.watched[0] + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("失敗: " + g_fake.watched[1] + " (ほかのプログラムが使っています)\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("元に戻した: " + g_fake.watched[0] + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("この回に置き換えたファイルは、すべて元に戻しました。"), std::string::npos) << log;
    EXPECT_EQ(log.find("再起動時に置換"), std::string::npos) << log;
  }
  CloseHandle(holder);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadText(g_fake.watched[i]), "old bytes " + std::to_string(i)) << names[i];
    EXPECT_EQ(LastWriteTime(g_fake.watched[i]), times[i]) << names[i];
    EXPECT_EQ(ReplacesAtRestart(g_fake.watched[i], false), 0) << names[i];
  }
  std::vector<std::string> left = FolderNames(onD_.Path() + "\\app");
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected(std::begin(names), std::end(names));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  // Nothing of the backup stays either.
  EXPECT_EQ(NewBackupFolder(backupsBefore_), "");
}
