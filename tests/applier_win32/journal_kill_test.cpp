// The transfer's journal against a crash: the real Tarvelmond.exe, run
// silently over many large files, is killed (TerminateProcess: no chance to
// clean up) at many points, after so many journal lines and at timed
// moments while a file is half written; the next start finishes the
// put-back first, then goes on as asked.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "applier_test_support.h"
#include "common/win32/wide_text.h"

using namespace applier_test;

namespace {

constexpr int kFiles = 40;

std::string OldName(int i) { return "古い表" + std::to_string(i) + ".bin"; }
std::string NewName(int i) { return "new" + std::to_string(i) + ".bin"; }

// 1 to 4 MiB of bytes of their own for each file and kind.
std::string Bytes(int i, char kind) {
  const std::size_t size = (1u << 20) * (1 + i % 4) + static_cast<std::size_t>(i) * 7 + (kind == 'o' ? 3 : 0);
  std::string bytes(size, '\0');
  std::uint32_t x = 2166136261u ^ static_cast<std::uint32_t>(i * 131 + kind);
  for (std::size_t at = 0; at < size; ++at) {
    x = x * 1664525u + 1013904223u;
    bytes[at] = static_cast<char>(x >> 24);
  }
  return bytes;
}

struct Process {
  HANDLE handle = nullptr;
  ~Process() {
    if (!handle) return;
    if (WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) TerminateProcess(handle, 99);
    CloseHandle(handle);
  }
};

void Start(Process& process, const std::string& exe, const std::string& folder, const std::string& arguments) {
  std::wstring line = L"\"" + std::wstring(WidePath(exe).CStr()) + L"\" " + WidePath(arguments).CStr();
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, WidePath(folder).CStr(),
                             &startup, &info));
  CloseHandle(info.hThread);
  process.handle = info.hProcess;
}

int Finish(Process& process) {
  if (WaitForSingleObject(process.handle, 120000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process.handle, &code);
  return static_cast<int>(code);
}

// The lines of a file another process holds open for writing.
int LinesOf(const std::string& path) {
  HANDLE file = CreateFileW(WidePath(path).CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  char bytes[16384];
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  int lines = 0;
  for (DWORD i = 0; i < got; ++i) lines += bytes[i] == '\n';
  return lines;
}

class JournalKill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string description = "TIT=Kill\r\nCM1=c1\r\nCM2=c2\r\nCRA=maker\r\nNAM=All\r\n";
    for (int i = 0; i < kFiles; ++i) description += "MOT=" + OldName(i) + "\r\nNEW=" + NewName(i) + "\r\nFEND\r\n";
    description_ = description + "NEND\r\n";
    for (int i = 0; i < kFiles; ++i) {
      oldBytes_[i] = Bytes(i, 'o');
      newBytes_[i] = Bytes(i, 'n');
    }
  }
  void TearDown() override {
    for (const std::string& name : FolderNames(BackupRoot()))
      if (std::find(backupsBefore_.begin(), backupsBefore_.end(), name) == backupsBefore_.end())
        RemoveTree(BackupRoot() + "\\" + name);
  }
  // The package extracted, as every start of it extracts it afresh.
  void Extract() {
    ExtractPackage(start_.Path(), description_, {});
    for (int i = 0; i < kFiles; ++i) {
      ASSERT_TRUE(WriteText(start_.File(NewName(i)), newBytes_[i]));
      SetLastWriteUtc(start_.File(NewName(i)), 2024, 5, 1, 12, i);
    }
  }
  // The package extracted and the old files as they were, their times set.
  void Prepare() {
    Extract();
    for (int i = 0; i < kFiles; ++i) {
      ASSERT_TRUE(WriteText(onD_.File(OldName(i)), oldBytes_[i]));
      SetLastWriteUtc(onD_.File(OldName(i)), 2001, 2, 3, 4, i);
    }
  }
  // Every old file exactly old (bytes and time), or exactly new; nothing
  // else in their folder (no temporary file of a copy).
  void ExpectEvery(bool fresh, const std::string& where) {
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
      names.push_back(OldName(i));
      const std::string path = onD_.File(OldName(i));
      const bool same = ReadText(path) == (fresh ? newBytes_[i] : oldBytes_[i]);
      EXPECT_TRUE(same) << where << ": " << OldName(i) << " is not " << (fresh ? "new" : "old");
      if (!same) return;
      const SYSTEMTIME time = fresh ? UtcTime(2024, 5, 1, 12, i) : UtcTime(2001, 2, 3, 4, i);
      FILETIME expected;
      SystemTimeToFileTime(&time, &expected);
      EXPECT_EQ(LastWriteTime(path), (std::uint64_t(expected.dwHighDateTime) << 32) | expected.dwLowDateTime)
          << where << ": " << OldName(i);
    }
    std::vector<std::string> left = FolderNames(onD_.Path());
    std::sort(left.begin(), left.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(left, names) << where;
  }

  DriveFolder start_{"c:\\"};
  DriveFolder onD_{"d:\\"};
  std::string description_;
  std::string oldBytes_[kFiles], newBytes_[kFiles];
  const std::vector<std::string> backupsBefore_ = FolderNames(BackupRoot());
};

}  // namespace

// Killed after n journal lines (3: the header, then START and DONE of each
// file, 84 with the END) or t ms after the journal appeared; then started
// again, alternately so that it only puts back (an item of no name: 1603)
// or puts back and applies (0).
TEST_F(JournalKill, EveryFileIsOldOrNewAfterAKillAtAnyPoint) {
  struct Point {
    int lines;  // or -1
    int ms;
  };
  std::vector<Point> points;
  for (int lines : {3, 4, 5, 6, 11, 24, 41, 60, 79, 82, 84}) points.push_back({lines, 0});
  for (int ms : {0, 3, 9, 20, 45, 90, 160, 300}) points.push_back({-1, ms});
  const std::string log = "c:\\kill.log";
  int tried = 0, putBack = 0;
  for (std::size_t p = 0; p < points.size(); ++p) {
    const Point point = points[p];
    bool ended = false;
    const std::string where = point.lines >= 0 ? "after " + std::to_string(point.lines) + " lines"
                                               : std::to_string(point.ms) + " ms into the journal";
    SCOPED_TRACE(where);
    Prepare();
    const std::vector<std::string> before = FolderNames(BackupRoot());
    {
      Process applier;
      Start(applier, start_.File("Tarvelmond.exe"), start_.Path(), "/S /LOG=" + log);
      std::string journal;
      for (int waited = 0; journal.empty() && waited < 60000; waited += 1) {
        const std::string backup = NewBackupFolder(before);
        if (!backup.empty() && LinesOf(backup + "\\転送中.txt") >= 0) journal = backup + "\\転送中.txt";
        else Sleep(1);
      }
      ASSERT_FALSE(journal.empty());
      if (point.lines >= 0) {
        while (LinesOf(journal) < point.lines && WaitForSingleObject(applier.handle, 0) == WAIT_TIMEOUT) {
        }
      } else if (point.ms) {
        Sleep(point.ms);
      }
      TerminateProcess(applier.handle, 99);
      WaitForSingleObject(applier.handle, INFINITE);
      ++tried;
      ended = ReadText(journal).find("END\r\n") != std::string::npos;
    }
    // A transfer that ended before the kill left every file new (and the
    // kill may have come in its clean-up, after the extracted files went:
    // the next start of the package extracts them again).
    const bool apply = p % 2 == 1, fresh = apply || ended;
    Extract();
    Process again;
    Start(again, start_.File("Tarvelmond.exe"), start_.Path(), apply ? "/S /LOG=" + log : "/S /ITEM=無い /LOG=" + log);
    EXPECT_EQ(Finish(again), apply ? 0 : 1603) << ReadText(log);
    // The log (UTF-8) says the cut transfer was put back: "前回の転送".
    const bool said = ReadText(log).find("\xE5\x89\x8D\xE5\x9B\x9E\xE3\x81\xAE\xE8\xBB\xA2\xE9\x80\x81") !=
                      std::string::npos;
    if (!ended && point.lines >= 4) EXPECT_TRUE(said) << ReadText(log);
    if (ended) EXPECT_FALSE(said);
    putBack += said;
    ExpectEvery(fresh, where);
    if (HasFailure()) break;
    for (const std::string& name : FolderNames(BackupRoot()))
      if (std::find(backupsBefore_.begin(), backupsBefore_.end(), name) == backupsBefore_.end())
        RemoveTree(BackupRoot() + "\\" + name);
  }
  std::printf("kill points tried: %d, put back at the next start: %d\n", tried, putBack);
  EXPECT_EQ(tried, static_cast<int>(points.size()));
}

namespace {

// The system's list of renames pending at the next restart: its pairs (the
// file to move, where to: "\\??\\" paths, "!" first when it replaces).
std::vector<std::pair<std::wstring, std::wstring>> PendingRenames() {
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return pairs;
  std::wstring value(32768, L'\0');
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t)), type = 0;
  const LONG read = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type,
                                     reinterpret_cast<BYTE*>(value.data()), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return pairs;
  value.resize(size / sizeof(wchar_t));
  for (std::size_t at = 0; at < value.size();) {
    const std::wstring from = value.c_str() + at;
    at += from.size() + 1;
    if (from.empty()) continue;
    const std::wstring to = at < value.size() ? value.c_str() + at : L"";
    at += to.size() + 1;
    pairs.emplace_back(from, to);
  }
  return pairs;
}

// "\\??\\PATH" as the path in code page 932.
std::string PathOfNt(const std::wstring& nt) {
  char path[MAX_PATH * 2] = {};
  WideCharToMultiByte(932, 0, nt.c_str() + (nt.size() > 4 ? 4 : nt.size()), -1, path, sizeof path, nullptr, nullptr);
  return path;
}

std::wstring Lower(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The file waiting to replace `path` at the next restart ("" when none):
// the source of the pair whose target is "!\\??\\" and that path.
std::wstring WaitingFor(const std::string& path) {
  for (const auto& [from, to] : PendingRenames())
    if (Lower(to) == Lower(L"!\\??\\" + std::wstring(WidePath(path).CStr()))) return from;
  return L"";
}

}  // namespace

// Under /S a file another program holds (no delete sharing) cannot be
// asked about: an elevated run has the new file wait beside the old one and
// put in place at the next restart, ending with 3010; with /CLOSEAPPS too,
// since Wine's Restart Manager names no program that holds it. Wine keeps
// the pending list in the registry and carries it out at wineboot -r.
TEST_F(JournalKill, AFileInUseIsReplacedAtTheNextRestartUnderSilent) {
  for (const char* switches : {"/S", "/S /CLOSEAPPS"}) {
    SCOPED_TRACE(switches);
    Prepare();
    const std::string log = "c:\\restart.log";
    HANDLE holder = CreateFileW(WidePath(onD_.File(OldName(5))).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Process applier;
    Start(applier, start_.File("Tarvelmond.exe"), start_.Path(), std::string(switches) + " /LOG=" + log);
    const int code = Finish(applier);
    CloseHandle(holder);
    EXPECT_EQ(code, 3010) << ReadText(log);
    if (std::string(switches).find("CLOSEAPPS") != std::string::npos)
      EXPECT_NE(ReadText(log).find(Utf8Of("ファイルを使っているプログラムはありません。")), std::string::npos)
          << ReadText(log);
    // Every other file new; this one old until the restart, its new bytes
    // waiting beside it (in its own folder, never in the user's backup
    // folder, which another process of the user could swap meanwhile).
    for (int i = 0; i < kFiles; ++i)
      EXPECT_TRUE(ReadText(onD_.File(OldName(i))) == (i == 5 ? oldBytes_[i] : newBytes_[i])) << OldName(i);
    const std::wstring waiting = WaitingFor(onD_.File(OldName(5)));
    const std::wstring beside = L"\\??\\" + std::wstring(WidePath(onD_.Path()).CStr()) + L"\\~tv";
    EXPECT_EQ(Lower(waiting.substr(0, beside.size())), Lower(beside)) << waiting;
    EXPECT_EQ(waiting.find(L'\\', beside.size()), std::wstring::npos) << waiting;
    EXPECT_TRUE(ReadText(PathOfNt(waiting)) == newBytes_[5]);
    for (const auto& [from, to] : PendingRenames())
      EXPECT_EQ(Lower(from).find(Lower(WidePath(BackupRoot()).CStr())), std::wstring::npos) << from;

    Process restart;
    Start(restart, "c:\\windows\\system32\\wineboot.exe", "c:\\", "-r");
    Finish(restart);
    ExpectEvery(true, switches);
    EXPECT_EQ(WaitingFor(onD_.File(OldName(5))), L"");
  }
}

// An undo run before that restart calls the replace off: the pending pair
// goes from the system's list and its waiting file is deleted, so that the
// restart leaves the old file as it is.
TEST_F(JournalKill, AnUndoBeforeTheRestartCallsOffTheReplaceWaitingForIt) {
  Prepare();
  const std::vector<std::string> before = FolderNames(BackupRoot());
  HANDLE holder = CreateFileW(WidePath(onD_.File(OldName(7))).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Process applier;
  Start(applier, start_.File("Tarvelmond.exe"), start_.Path(), "/S /LOG=c:\\run.log");
  const int code = Finish(applier);
  CloseHandle(holder);
  ASSERT_EQ(code, 3010) << ReadText("c:\\run.log");
  const std::wstring waiting = WaitingFor(onD_.File(OldName(7)));
  ASSERT_NE(waiting, L"");
  const std::string backup = NewBackupFolder(before);
  ASSERT_NE(backup, "");

  const std::string log = "c:\\undo.log";
  Process undo;
  Start(undo, backup + "\\元に戻す.exe", backup, "/S /LOG=" + log);
  EXPECT_EQ(Finish(undo), 0) << ReadText(log);
  EXPECT_NE(ReadText(log).find(Utf8Of("再起動時の置換を取り消した: " + onD_.File(OldName(7)))), std::string::npos)
      << ReadText(log);
  EXPECT_EQ(WaitingFor(onD_.File(OldName(7))), L"");
  EXPECT_FALSE(FileExists(PathOfNt(waiting))) << PathOfNt(waiting);

  Process restart;
  Start(restart, "c:\\windows\\system32\\wineboot.exe", "c:\\", "-r");
  Finish(restart);
  ExpectEvery(false, "after the undo and the restart");
}
