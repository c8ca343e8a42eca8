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

// The names of the system's list of renames pending at the next restart.
std::wstring PendingRenames() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return L"";
  std::wstring value(32768, L'\0');
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t)), type = 0;
  const LONG read = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type,
                                     reinterpret_cast<BYTE*>(value.data()), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return L"";
  value.resize(size / sizeof(wchar_t));
  for (wchar_t& c : value)
    if (c == 0) c = L'|';
  return value;
}

}  // namespace

// Under /S a file another program holds (no delete sharing) cannot be
// asked about: an elevated run keeps the new file in the backup folder and
// has it put in place at the next restart, ending with 3010. Wine keeps the
// pending list in the registry and carries it out at wineboot -r.
TEST_F(JournalKill, AFileInUseIsReplacedAtTheNextRestartUnderSilent) {
  Prepare();
  const std::string log = "c:\\restart.log";
  HANDLE holder = CreateFileW(WidePath(onD_.File(OldName(5))).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Process applier;
  Start(applier, start_.File("Tarvelmond.exe"), start_.Path(), "/S /LOG=" + log);
  const int code = Finish(applier);
  CloseHandle(holder);
  EXPECT_EQ(code, 3010) << ReadText(log);
  // Every other file new; this one old until the restart, its new bytes
  // kept in the backup and named in the pending list.
  for (int i = 0; i < kFiles; ++i)
    EXPECT_TRUE(ReadText(onD_.File(OldName(i))) == (i == 5 ? oldBytes_[i] : newBytes_[i])) << OldName(i);
  const std::wstring pending = PendingRenames();
  EXPECT_NE(pending.find(L"006.new"), std::wstring::npos) << pending.size();
  EXPECT_NE(pending.find(WidePath(OldName(5)).CStr()), std::wstring::npos);

  Process restart;
  Start(restart, "c:\\windows\\system32\\wineboot.exe", "c:\\", "-r");
  Finish(restart);
  EXPECT_TRUE(ReadText(onD_.File(OldName(5))) == newBytes_[5]);
  EXPECT_EQ(PendingRenames().find(L"006.new"), std::wstring::npos);
}
