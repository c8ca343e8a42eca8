// The real sfxstub.exe under Wine: packages made here (the stub's bytes and
// an archive written by our writer) are started as a user would start them,
// and their message boxes are answered from this process. Their command is
// sfx_record_command.exe, which records where it ran and what it found.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "archiver/core/package_image.h"
#include "archiver/core/payload_range.h"
#include "archiver/lzh/archive.h"
#include "archiver/lzh/crc16.h"
#include "archiver/lzh/entry_header.h"
#include "common/path_text.h"
#include "common/version_list.h"
#include "tests/support/test_folder.h"
#include "tests/support/win32/test_files.h"
#include "tests/harness/harness.h"

namespace {

// Lines of a version list: a pair's new file, an old version with its delta.
const char kNewLine[] = "NEW 0 0 1 0000000000000000000000000000000000000000000000000000000000000001\r\n";
const char kOldLine[] = "OLD 2 0000000000000000000000000000000000000000000000000000000000000002 ~d0000000.dlt\r\n";

using test_support::BinFolder;
using test_support::FolderNames;
using test_support::LastWriteTime;
using test_support::ReadText;
using test_support::RemoveTree;
using test_support::TestProgramFolder;
using test_support::WriteText;

const char kCaption[] = "自己解凍";
const char kDamaged[] = "ファイルが壊れているため展開できません。";
const char kBadName[] = "使えない名前のファイルが含まれているため展開できません。";
const char kFolderEntry[] = "フォルダやリンクが含まれているため展開できません。";
const char kNoCommand[] = "実行するファイルが指定されていません。";
const char kSameName[] = "同じ名前のファイルが含まれているため展開できません。";
// The stub's exit codes.
constexpr DWORD kExitDamaged = 2, kExitRefused = 3, kExitNoCommand = 4, kExitCancelled = 8;

// 2024-05-06 07:08:09.5 UTC as a FILETIME: a time with a fraction of a second.
constexpr std::uint64_t kWriteTime = 133594300895000000ull;

std::string StubPath() { return JoinPath(BinFolder(), "sfxstub.exe"); }

struct Entry {
  std::string name;
  std::string bytes;
  std::uint64_t lastWriteTime = kWriteTime;
};

void AppendEntry(lzh::MemorySink& archive, const Entry& entry) {
  lzh::NewEntry added;
  added.name = entry.name;
  added.size = entry.bytes.size();
  added.creationTime = added.lastWriteTime = added.lastAccessTime = entry.lastWriteTime;
  lzh::MemorySource data(reinterpret_cast<const std::uint8_t*>(entry.bytes.data()), entry.bytes.size());
  std::string error;
  ASSERT_EQ(lzh::WriteEntry(added, data, archive, nullptr, nullptr, error), lzh::ArchiveStatus::kOk) << error;
}

// A header the writer would not make (a folder entry, a folder record),
// formatted by hand with no data after it.
void AppendHeaderOnly(lzh::MemorySink& archive, const std::string& method, const std::string& folder,
                      const std::string& name) {
  lzh::EntryHeader header;
  header.method = method;
  header.folder = folder;
  header.name = name;
  header.crc = lzh::UpdateCrc16(0, nullptr, 0);
  const std::vector<std::uint8_t> bytes = lzh::FormatLevel2Header(header);
  archive.Write(bytes.data(), bytes.size());
}

std::string Options(const std::string& command, const std::string& installDir, const std::string& flagLine) {
  return "$Command=" + command + "\r\n$WindowTitle=Preparing...\r\n$InstallTitle=Extract Directory\r\n" +
         "$InstallDir=" + installDir + "\r\n$ECommand=missing.exe\r\n$EWindowTitle=Preparing...\r\n" +
         "$EInstallTitle=Extract Directory\r\n$EInstallDir=" + installDir + "\r\n" + flagLine;
}

std::string Bytes(const lzh::MemorySink& sink) { return std::string(sink.bytes.begin(), sink.bytes.end()); }

// The package "s" makes of the stub and the archive.
std::string PackageImage(const std::string& stub, const std::string& archive) {
  lzh::MemorySource source(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  lzh::MemorySink package;
  const PackageImageStatus status =
      WritePackageImage(reinterpret_cast<const std::uint8_t*>(stub.data()), stub.size(), source, package);
  EXPECT_EQ(status, PackageImageStatus::kOk);
  return Bytes(package);
}

// Text with repeats (compressed) and bytes without (stored).
std::string SampleText() {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "表ソ能予 line " + std::to_string(i) + " of the sample text\r\n";
  return text;
}
std::string SampleNoise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 23);
  }
  return bytes;
}

// zeros, without holding them: the data of a large entry.
class ZeroSource final : public lzh::ByteSource {
 public:
  explicit ZeroSource(std::uint64_t size) : size_(size) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - position_));
    std::fill(data, data + take, 0);
    position_ += take;
    return take;
  }
  bool Failed() const override { return false; }
  bool Rewind() override { position_ = 0; return true; }

 private:
  std::uint64_t size_, position_ = 0;
};

// count entries of 16 MiB of zeros each (zeros0.bin, zeros1.bin, ...): one is
// compressed, the others take its packed bytes under their own headers.
void AppendZeroEntries(lzh::MemorySink& archive, int count) {
  constexpr std::uint64_t kEach = std::uint64_t{16} << 20;
  lzh::MemorySink first;
  lzh::NewEntry added;
  added.name = "zeros0.bin";
  added.size = kEach;
  ZeroSource zeros(kEach);
  lzh::EntryHeader header;
  std::string error;
  ASSERT_EQ(lzh::WriteEntry(added, zeros, first, nullptr, &header, error), lzh::ArchiveStatus::kOk) << error;
  const std::vector<std::uint8_t> packed(first.bytes.end() - static_cast<std::ptrdiff_t>(header.packedSize),
                                         first.bytes.end());
  archive.Write(first.bytes.data(), first.bytes.size());
  for (int i = 1; i < count; ++i) {
    header.name = "zeros" + std::to_string(i) + ".bin";
    const std::vector<std::uint8_t> bytes = lzh::FormatLevel2Header(header);
    archive.Write(bytes.data(), bytes.size());
    archive.Write(packed.data(), packed.size());
  }
}

struct StubRun {
  DWORD exitCode = 0;
  std::vector<std::string> boxes;  // message box texts, in order
  bool finished = false;
  DWORD startError = 0;  // why the system refused to start it (0: started)
  bool baseTouched = false;  // something was created or removed under the watched folder
  // The caption of the stub's progress window while each box was up ("" when there was none).
  std::vector<std::string> progressCaptions;
};

// Starts the package and answers each message box it shows with the next
// answer (IDOK when none is left). Other dialogs (the folder prompt) get
// `dialogAnswer`.
StubRun RunPackage(const std::string& package, const std::string& startFolder, std::vector<int> answers = {},
                   int dialogAnswer = IDCANCEL, const std::string& watched = "",
                   const std::function<void()>& atEachBox = nullptr, bool loaderMayRefuse = false,
                   const std::function<void(DWORD processId)>& beforeDialog = nullptr) {
  StubRun run;
  HANDLE change = watched.empty() ? INVALID_HANDLE_VALUE
                                  : FindFirstChangeNotificationA(watched.c_str(), TRUE,
                                                                 FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_FILE_NAME);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + package + "\"";
  if (!CreateProcessA(package.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, startFolder.c_str(),
                      &startup, &process)) {
    run.startError = GetLastError();
    if (!loaderMayRefuse) ADD_FAILURE() << "cannot start " << package << ": " << run.startError;
    if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
    return run;
  }
  std::vector<HWND> answered;
  const DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    if (GetTickCount() - start > 60000) {
      TerminateProcess(process.hProcess, 99);
      ADD_FAILURE() << "the stub did not end";
      break;
    }
    HWND window = harness::FindWindowOfProcess(process.dwProcessId, "#32770", nullptr);
    if (!window || std::find(answered.begin(), answered.end(), window) != answered.end()) continue;
    Sleep(100);  // let the box finish its start
    if (harness::WindowText(window) == kCaption && GetDlgItem(window, 0xFFFF)) {
      run.boxes.push_back(harness::DialogItemText(window, 0xFFFF));
      HWND progress = harness::FindWindowOfProcess(process.dwProcessId, "SfxBar", nullptr);
      run.progressCaptions.push_back(progress ? harness::WindowText(progress) : "");
      if (atEachBox) atEachBox();
      const int answer = answers.empty() ? IDOK : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, answer)));
    } else {
      if (beforeDialog) beforeDialog(process.dwProcessId);
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(dialogAnswer, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(window, dialogAnswer)));
    }
    answered.push_back(window);
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  run.finished = true;
  if (change != INVALID_HANDLE_VALUE) {
    run.baseTouched = WaitForSingleObject(change, 0) == WAIT_OBJECT_0;
    FindCloseChangeNotification(change);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

using UnlhaFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
UnlhaFunction LoadUnlha() {
  HMODULE library = LoadLibraryA((std::string(FolderOfPath(StubPath())) + "\\UNLHA32.DLL").c_str());
  return library ? reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(GetProcAddress(library, "Unlha")))
                 : nullptr;
}

// Starts the package and answers nothing: for tests that act on it
// themselves. hProcess is null when it could not be started.
PROCESS_INFORMATION StartPackage(const std::string& package, const std::string& startFolder, DWORD flags = 0,
                                 const std::string& arguments = "") {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + package + "\"" + (arguments.empty() ? "" : " " + arguments);
  if (!CreateProcessA(package.c_str(), &commandLine[0], nullptr, nullptr, FALSE, flags, nullptr, startFolder.c_str(),
                      &startup, &process))
    process = PROCESS_INFORMATION();
  return process;
}

// Waits for it to end (a failure after 30 s) and gives its exit code.
DWORD EndOfPackage(PROCESS_INFORMATION& process) {
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0) << "the stub did not end";
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

// A run watched from outside: every window the process ever had visible
// (its class), its message boxes answered (IDOK) so that it ends.
struct WatchedRun {
  DWORD exitCode = 0;
  std::vector<std::string> windows;
};
struct Watch {
  DWORD processId;
  WatchedRun* run;
};
BOOL CALLBACK NoteWindow(HWND window, LPARAM data) {
  auto* seen = reinterpret_cast<Watch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != seen->processId || !IsWindowVisible(window)) return TRUE;
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::find(seen->run->windows.begin(), seen->run->windows.end(), name) == seen->run->windows.end())
    seen->run->windows.push_back(name);
  if (std::string(name) == "#32770")
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
  return TRUE;
}
WatchedRun RunWatched(const std::string& package, const std::string& startFolder, const std::string& arguments) {
  WatchedRun run;
  PROCESS_INFORMATION process = StartPackage(package, startFolder, 0, arguments);
  if (!process.hProcess) {
    ADD_FAILURE() << "cannot start " << package;
    return run;
  }
  Watch watch = {process.dwProcessId, &run};
  const DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT && GetTickCount() - start < 30000)
    EnumWindows(NoteWindow, reinterpret_cast<LPARAM>(&watch));
  run.exitCode = EndOfPackage(process);
  return run;
}

class SfxPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableA("SFX_RECORD", record_.Path().c_str());
    SetEnvironmentVariableA("SFX_SLEEP", "300");
    SetEnvironmentVariableA("SFX_EXIT", "7");
    stub_ = ReadText(StubPath());
    command_ = ReadText(TestProgramFolder() + "\\sfx_record_command.exe");
    ASSERT_NE(stub_, "<missing>");
    ASSERT_NE(command_, "<missing>");
  }
  void TearDown() override {
    for (const std::string& name : FolderNames(base_.Path())) RemoveTree(JoinPath(base_.Path(), name));
    for (const std::string& name : FolderNames(record_.Path())) RemoveTree(JoinPath(record_.Path(), name));
  }

  // The usual package: the command under a name with 0x5C trail bytes,
  // a compressed text, an empty file, stored noise, then "$".
  std::vector<Entry> UsualEntries() const {
    return {{"予定表.exe", command_}, {"ソース.txt", SampleText()}, {"empty.dat", ""}, {"noise.bin", SampleNoise(70000)}};
  }
  std::string Archive(const std::vector<Entry>& entries, const std::string& options) {
    lzh::MemorySink archive;
    for (const Entry& entry : entries) AppendEntry(archive, entry);
    AppendEntry(archive, {"$", options});
    lzh::WriteEndMark(archive);
    return Bytes(archive);
  }
  std::string Package(const std::vector<Entry>& entries, const std::string& options) {
    return PackageImage(stub_, Archive(entries, options));
  }
  std::string Save(const std::string& package, const std::string& name = "package.exe") {
    const std::string path = work_.File(name);
    EXPECT_TRUE(WriteText(path, package));
    return path;
  }
  std::string Usual(const std::string& flagLine = "$Flag=31\r\n") {
    return Package(UsualEntries(), Options("予定表.exe", base_.Path(), flagLine));
  }
  std::string Recorded(const char* name) const { return ReadText(record_.File(name)); }
  // The usual package with that $InstallDir runs in the user's temporary
  // folder and removes its folder there.
  void ExpectRunInTheTemporaryFolder(const std::string& installDir) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const StubRun run = RunPackage(Save(Package(UsualEntries(), Options("予定表.exe", installDir, "$Flag=31\r\n"))),
                                   work_.Path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 7u);
    EXPECT_TRUE(run.boxes.empty()) << run.boxes[0];
    const std::string folder = Recorded("cwd.txt");
    EXPECT_EQ(JoinPath(FolderOfPath(folder), ""), JoinPath(temp, ""));
    EXPECT_EQ(ReadText(record_.File("files") + "\\ソース.txt"), SampleText());
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "the folder was left";
  }

  TestFolder work_, base_, record_;
  std::string stub_, command_;
};

TEST_F(SfxPackageTest, ExtractsIntoAFreshFolderRunsTheCommandWaitsAndRemovesTheFolder) {
  const std::string package = Save(Usual());
  const StubRun run = RunPackage(package, work_.Path(), {}, IDCANCEL, base_.Path());
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.baseTouched);  // the watch sees the folder come and go
  EXPECT_EQ(run.exitCode, 7u);  // the command's own exit code
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0];

  // The command ran inside a new folder under $InstallDir, by its full path.
  const std::string folder = Recorded("cwd.txt");
  EXPECT_EQ(FolderOfPath(folder), base_.Path());
  const std::string_view name = NameOfPath(folder);
  ASSERT_EQ(name.size(), 17u) << folder;
  EXPECT_EQ(name[0], '~');
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 1), std::string_view::npos) << name;
  EXPECT_EQ(Recorded("self.txt"), folder + "\\予定表.exe");

  // Every entry but "$", byte for byte, with its last-write time.
  std::vector<std::string> expected;
  for (const Entry& entry : UsualEntries()) {
    expected.push_back(entry.name);
    const std::string copy = record_.File("files") + "\\" + entry.name;
    EXPECT_EQ(ReadText(copy), entry.bytes) << entry.name;
    EXPECT_EQ(LastWriteTime(copy), kWriteTime) << entry.name;
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(record_.File("files")), expected);

  // Waited for, then removed with all in it: nothing is left under the base.
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{});

  // Another start draws another name.
  ASSERT_EQ(RunPackage(package, work_.Path()).exitCode, 7u);
  EXPECT_NE(Recorded("cwd.txt"), folder);
  EXPECT_EQ(FolderOfPath(Recorded("cwd.txt")), base_.Path());
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{});

  // A version list and a delta pass the stub's check and are extracted as
  // any entry.
  std::vector<Entry> withList = UsualEntries();
  withList.push_back({"Tarvelmond.ver", std::string("TVER 1\r\n") + kNewLine + kOldLine});
  withList.push_back({"~d0000000.dlt", "TvDelta\x1a the delta"});
  ASSERT_EQ(RunPackage(Save(Package(withList, Options("予定表.exe", base_.Path(), "$Flag=31\r\n")), "listed.exe"),
                       work_.Path())
                .exitCode,
            7u);
  EXPECT_EQ(ReadText(record_.File("files") + "\\Tarvelmond.ver"), std::string("TVER 1\r\n") + kNewLine + kOldLine);
  EXPECT_EQ(ReadText(record_.File("files") + "\\~d0000000.dlt"), "TvDelta\x1a the delta");
  EXPECT_NE(Recorded("cwd.txt"), folder);
  EXPECT_EQ(FolderOfPath(Recorded("cwd.txt")), base_.Path());
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{});
}

// A package carries the temporary folder of the machine it was made on. On
// another machine or account that folder is missing (or is a file): the
// package then extracts into the user's own temporary folder.
TEST_F(SfxPackageTest, AnInstallDirMissingHereGivesWayToTheUsersTemporaryFolder) {
  ASSERT_TRUE(WriteText(base_.File("予定表"), "a file, not a folder"));
  const std::string elsewhere[] = {JoinPath(base_.Path(), "author\\AppData\\Local\\Temp\\"), base_.File("予定表")};
  for (const std::string& installDir : elsewhere) {
    SCOPED_TRACE(installDir);
    ExpectRunInTheTemporaryFolder(installDir);
    EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{"予定表"}) << "made where it was not asked";
  }
}

// $InstallDir exists but no folder can be made in it (sfx_locked, made
// immutable by the test set-up): the user's own temporary folder is taken.
TEST_F(SfxPackageTest, DISABLED_AnInstallDirThatRefusesFoldersGivesWayToTheUsersTemporaryFolder) {
  const std::string locked = TestProgramFolder() + "\\sfx_locked";
  ASSERT_FALSE(CreateDirectoryA((locked + "\\probe").c_str(), nullptr)) << "the folder is not locked";
  ExpectRunInTheTemporaryFolder(locked);
}

TEST_F(SfxPackageTest, FlagBitsDecideWaitingAndRemoval) {
  struct Case {
    const char* flagLine;
    DWORD exitCode;       // the command's 7 only when waited for
    bool folderRemains;
  };
  const Case cases[] = {
      {"$Flag=31\r\n", 7, false},
      {"", 7, false},              // no $Flag: as 31
      {"$Flag=7\r\n", 7, true},    // wait, keep the folder
      {"$Flag=3\r\n", 0, true},    // neither wait nor remove
      {"$Flag=11\r\n", 7, false},  // removing implies waiting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flagLine);
    DeleteFileA(record_.File("cwd.txt").c_str());
    const StubRun run = RunPackage(Save(Usual(c.flagLine)), work_.Path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.boxes.empty());
    // The command ran in every case (without waiting it may finish later).
    for (int i = 0; i < 100 && GetFileAttributesA(record_.File("cwd.txt").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
      Sleep(100);
    Sleep(200);
    const std::string folder = Recorded("cwd.txt");
    EXPECT_EQ(FolderOfPath(folder), base_.Path());
    EXPECT_EQ(FolderNames(base_.Path()).size(), c.folderRemains ? 1u : 0u);
    if (c.folderRemains) {
      EXPECT_EQ(FolderNames(folder).size(), UsualEntries().size());
      RemoveTree(folder);
    }
  }
}

// Two entries whose names the file system takes for one would meet in one
// file: the package is refused before anything is made, whatever $Flag says.
TEST_F(SfxPackageTest, RefusesTwoEntriesTheFileSystemTakesForOneWhateverTheFlag) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"ASCII letters", "表.txt", "表.TXT"},
      {"full-width Latin", "ａ表.txt", "Ａ表.txt"},
      {"Greek", "αソ.txt", "Αソ.txt"},
      {"Cyrillic", "д能.txt", "Д能.txt"},
      {"the same name twice", "予.txt", "予.txt"},
      // One character under two codes, and both cases of a Roman numeral:
      // one UTF-16 name to Windows.
      {"≒ under two codes", "\x87\x90.txt", "\x81\xE0.txt"},
      {"纊 under two codes, the second ending in 0x5C", "\xED\x40.txt", "\xFA\x5C.txt"},
      {"Ⅰ under two codes", "\x87\x54.txt", "\xFA\x4A.txt"},
      {"Ⅰ and ⅰ", "\x87\x54.txt", "\xFA\x40.txt"},
  };
  for (const Case& c : cases) {
    for (const char* flagLine : {"$Flag=31\r\n", "$Flag=15\r\n"}) {
      SCOPED_TRACE(std::string(c.what) + " " + flagLine);
      const std::string package = Package({{"予定表.exe", command_}, {c.first, "first"}, {c.second, "second"}},
                                          Options("予定表.exe", base_.Path(), flagLine));
      const StubRun run = RunPackage(Save(package), work_.Path(), {}, IDCANCEL, base_.Path());
      EXPECT_EQ(run.exitCode, kExitRefused);
      ASSERT_EQ(run.boxes.size(), 1u);
      EXPECT_EQ(run.boxes[0], kSameName);
      EXPECT_FALSE(run.baseTouched);
      EXPECT_EQ(FolderNames(record_.Path()), std::vector<std::string>{}) << "the command ran";
    }
  }
  // Letters that only look alike stay apart: full-width ａ and ASCII a.
  const std::string apart = Package({{"予定表.exe", command_}, {"ａ.txt", "full"}, {"a.txt", "ascii"}},
                                    Options("予定表.exe", base_.Path(), "$Flag=31\r\n"));
  const StubRun run = RunPackage(Save(apart), work_.Path());
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_EQ(ReadText(record_.File("files") + "\\ａ.txt"), "full");
  EXPECT_EQ(ReadText(record_.File("files") + "\\a.txt"), "ascii");
}

TEST_F(SfxPackageTest, RefusesDamagedOrUnsafePackagesRunsNothingAndLeavesNothing) {
  const std::string usual = Usual();
  std::string flippedData = usual;
  flippedData[flippedData.size() - 5000] ^= 0x10;  // inside the stored noise
  std::string flippedHeader = usual;
  flippedHeader[stub_.size() + 30] ^= 0x01;        // inside the first header
  PayloadRange range;
  ASSERT_TRUE(FindPayloadRange(reinterpret_cast<const std::uint8_t*>(usual.data()), usual.size(), usual.size(), range));
  auto with = [&](std::vector<Entry> extra, const std::string& command = "予定表.exe") {
    std::vector<Entry> entries = UsualEntries();
    entries.insert(entries.end(), extra.begin(), extra.end());
    return Package(entries, Options(command, base_.Path(), "$Flag=31\r\n"));
  };
  auto withHeader = [&](const std::string& method, const std::string& folder, const std::string& name) {
    lzh::MemorySink archive;
    for (const Entry& entry : UsualEntries()) AppendEntry(archive, entry);
    AppendHeaderOnly(archive, method, folder, name);
    AppendEntry(archive, {"$", Options("予定表.exe", base_.Path(), "$Flag=31\r\n")});
    lzh::WriteEndMark(archive);
    return PackageImage(stub_, Bytes(archive));
  };
  lzh::MemorySink noOptions;
  AppendEntry(noOptions, {"予定表.exe", command_});
  lzh::WriteEndMark(noOptions);

  struct Case {
    const char* what;
    std::string package;
    const char* message;
    DWORD exitCode;
  };
  const Case cases[] = {
      {"a flipped data byte", flippedData, kDamaged, kExitDamaged},
      {"a flipped header byte", flippedHeader, kDamaged, kExitDamaged},
      // Cut inside the archive: the system may refuse to start an image
      // whose last section is cut short; if it starts, the stub refuses it.
      {"cut before the end", usual.substr(0, range.end - 100), kDamaged, kExitDamaged},
      {"cut in the middle", usual.substr(0, (range.begin + range.end) / 2), kDamaged, kExitDamaged},
      {"the stub alone", stub_, kDamaged, kExitDamaged},
      {"..\\x", with({{"..\\x", "up"}}), kBadName, kExitRefused},
      {"表\\x (a real backslash after 表)", with({{"表\\x", "sub"}}), kBadName, kExitRefused},
      {"a/b", with({{"a/b", "sub"}}), kBadName, kExitRefused},
      {"NUL.txt", with({{"NUL.txt", "device"}}), kBadName, kExitRefused},
      {"85 40, no UTF-16 form", with({{"\x85\x40.txt", "none"}}), kBadName, kExitRefused},
      {"A0, no UTF-16 form", with({{"\xA0.txt", "none"}}), kBadName, kExitRefused},
      {"FD, no UTF-16 form", with({{"表\xFD", "none"}}), kBadName, kExitRefused},
      {"a folder record", withHeader("-lh0-", "sub", "x.txt"), kBadName, kExitRefused},
      {"a folder entry", withHeader("-lhd-", "", "sub"), kFolderEntry, kExitRefused},
      {"no $ entry", PackageImage(stub_, Bytes(noOptions)), kNoCommand, kExitNoCommand},
      {"a command not in the package", with({}, "missing.exe"), kNoCommand, kExitNoCommand},
      {"a command outside the folder", with({}, "..\\予定表.exe"), kNoCommand, kExitNoCommand},
      // A version list that is none (its header missing or cut), under any
      // case of its name, or one past the applier's bound.
      {"a version list without its header", with({{"Tarvelmond.ver", kNewLine}}), kDamaged, kExitDamaged},
      {"a version list cut in its header", with({{"TARVELMOND.ver", "TVER 1\r"}}), kDamaged, kExitDamaged},
      {"a version list past its bound",
       with({{"tarvelmond.VER", "TVER 1\r\n" + std::string(kVersionListReadLimit, '\n')}}), kDamaged, kExitDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool cut = c.package.size() < usual.size() && c.package.size() > stub_.size();
    const StubRun run = RunPackage(Save(c.package), work_.Path(), {}, IDCANCEL, base_.Path(), nullptr, cut);
    if (run.startError) {
      EXPECT_EQ(run.startError, static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    } else {
      EXPECT_EQ(run.exitCode, c.exitCode);
      ASSERT_EQ(run.boxes.size(), 1u);
      EXPECT_EQ(run.boxes[0], c.message);
    }
    // Checked before anything was extracted: no folder was ever made.
    EXPECT_FALSE(run.baseTouched);
    EXPECT_EQ(FolderNames(record_.Path()), std::vector<std::string>{}) << "the command ran";
    EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{}) << "something was left";
  }
}

// Another process of the user renames the started package and puts another
// one under its name before the stub reads its archive (here: the package
// is started suspended, which a process watching for it can do as well).
// The stub extracts the archive of the image the system started.
TEST_F(SfxPackageTest, ReadsTheArchiveOfTheImageThatRunsNotTheFileNowAtItsPath) {
  const std::string path = Save(Usual());
  const std::string other = Package({{"予定表.exe", command_}, {"other.txt", "not the package started"}},
                                    Options("予定表.exe", base_.Path(), "$Flag=31\r\n"));
  PROCESS_INFORMATION process = StartPackage(path, work_.Path(), CREATE_SUSPENDED);
  ASSERT_NE(process.hProcess, nullptr);
  const bool renamed = MoveFileA(path.c_str(), (path + ".started").c_str());
  const bool replaced = renamed && WriteText(path, other);
  ResumeThread(process.hThread);
  const DWORD exitCode = EndOfPackage(process);
  ASSERT_TRUE(renamed && replaced) << "the swap itself failed: " << GetLastError();
  EXPECT_EQ(exitCode, 7u);
  std::vector<std::string> expected;
  for (const Entry& entry : UsualEntries()) expected.push_back(entry.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(record_.File("files")), expected);
}

// Another process of the user keeps a file of the extraction folder open,
// so that the removal fails at first, and waits for a moment when it can
// open the folder itself for deletion: then it moves the folder away and
// puts another one, of the user's own files, under its name. The stub holds
// the folder from its creation to its removal, so that moment never comes,
// and it removes only its own folder, through its handle.
// (Wine 8 cannot make a link, so the folder put in place is a plain one; a
// link there would be opened, never followed.)
TEST_F(SfxPackageTest, NoOtherProcessCanSwapTheFolderBeforeItIsRemoved) {
  SetEnvironmentVariableA("SFX_SLEEP", "1500");
  const std::string victim = work_.File("victim");
  CreateDirectoryA(victim.c_str(), nullptr);
  ASSERT_TRUE(WriteText(victim + "\\keep.txt", "the user's own file"));
  const std::string path = Save(Usual());
  PROCESS_INFORMATION process = StartPackage(path, work_.Path());
  ASSERT_NE(process.hProcess, nullptr);
  // The extracted folder, and one of its files held open.
  std::string folder;
  HANDLE held = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 200 && held == INVALID_HANDLE_VALUE; ++i, Sleep(20)) {
    const std::vector<std::string> made = FolderNames(base_.Path());
    if (made.size() != 1) continue;
    folder = JoinPath(base_.Path(), made[0]);
    held = CreateFileA((folder + "\\noise.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ASSERT_NE(held, INVALID_HANDLE_VALUE) << "the folder's files never appeared";
  // Until the command has ended and for two seconds of the stub's retries.
  bool swapped = false;
  DWORD gaveUp = 0;
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT && !swapped) {
    if (GetFileAttributesA(record_.File("cwd.txt").c_str()) != INVALID_FILE_ATTRIBUTES && !gaveUp)
      gaveUp = GetTickCount() + 2000;
    if (gaveUp && GetTickCount() > gaveUp) break;
    HANDLE handle = CreateFileA(folder.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) continue;
    CloseHandle(handle);
    swapped = MoveFileA(folder.c_str(), (folder + ".moved").c_str()) && MoveFileA(victim.c_str(), folder.c_str());
  }
  CloseHandle(held);
  const DWORD exitCode = EndOfPackage(process);
  EXPECT_FALSE(swapped) << "another process moved the folder away";
  const std::string kept = swapped ? folder + "\\keep.txt" : victim + "\\keep.txt";
  EXPECT_EQ(ReadText(kept), "the user's own file");
  EXPECT_EQ(exitCode, 7u);
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), swapped ? FILE_ATTRIBUTE_DIRECTORY : INVALID_FILE_ATTRIBUTES);
}

// Writes bytes into the mapped image of a running process, at rva from its
// base (read from the process's PEB: ImageBaseAddress at offset 8).
bool WriteIntoImage(DWORD processId, std::uint32_t rva, const std::string& bytes) {
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
  if (!process) return false;
  using QueryFunction = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  std::uintptr_t base = 0;
  bool written = query(process, 0, &basic, sizeof basic, nullptr) == 0 &&
                 ReadProcessMemory(process, reinterpret_cast<const std::uint8_t*>(basic.PebBaseAddress) + 8, &base,
                                   sizeof base, nullptr);
  if (written) {
    void* at = reinterpret_cast<void*>(base + rva);
    DWORD old = 0;
    VirtualProtectEx(process, at, bytes.size(), PAGE_READWRITE, &old);
    SIZE_T done = 0;
    written = WriteProcessMemory(process, at, bytes.data(), bytes.size(), &done) && done == bytes.size();
  }
  CloseHandle(process);
  return written;
}

// The archive's bytes change after the first pass (here: another process
// writes into the stub's mapped image while the folder prompt stands; under
// Wine a host process can change a mapped file's bytes, on Windows a share's
// server can): a same-length header with a valid CRC now names a file
// outside the folder. Every pass checks what it reads, so nothing is written.
TEST_F(SfxPackageTest, BytesThatChangeAfterTheFirstPassAreCheckedAgainBeforeAnythingIsWritten) {
  const std::string options = Options("予定表.exe", base_.Path(), "$Flag=30\r\n");
  const std::string checked = Archive({{"予定表.exe", command_}, {"aaaaaaaaa.txt", "payload"}}, options);
  const std::string changed = Archive({{"予定表.exe", command_}, {"..\\evil00.txt", "payload"}}, options);
  ASSERT_EQ(checked.size(), changed.size());
  const std::string package = PackageImage(stub_, checked);
  ArchiveSection section;
  ASSERT_TRUE(FindArchiveSection(reinterpret_cast<const std::uint8_t*>(package.data()), kPayloadHeaderBytes, section));

  bool written = false;
  const auto change = [&](DWORD processId) {
    if (!written) written = WriteIntoImage(processId, section.rva, changed);
  };
  const StubRun run = RunPackage(Save(package), work_.Path(), {}, IDOK, "", nullptr, false, change);
  ASSERT_TRUE(written) << "the second process could not change the bytes";
  EXPECT_EQ(run.exitCode, kExitRefused);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0], kBadName);
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{}) << "something was written or left";
  EXPECT_EQ(FolderNames(record_.Path()), std::vector<std::string>{}) << "the command ran";
}

// Entries that claim more bytes than the extraction drive has free are
// refused before anything is decoded (a few hundred bytes claiming 64 GiB
// would otherwise be decoded for minutes, or fill the disk).
TEST_F(SfxPackageTest, RefusesEntriesClaimingMoreThanTheFreeSpaceBeforeDecoding) {
  // One byte more than the whole drive holds: more than its free space
  // however much other programs free meanwhile (one byte over the free
  // space measured now could fit by the time the stub looks).
  ULARGE_INTEGER available = {}, total = {};
  ASSERT_TRUE(GetDiskFreeSpaceExA(base_.Path().c_str(), &available, &total, nullptr));
  for (std::uint64_t claimed : {total.QuadPart + 1, std::uint64_t{64} << 30}) {
    SCOPED_TRACE(claimed);
    if (claimed <= available.QuadPart) continue;  // a drive with more than 64 GiB free
    lzh::MemorySink archive;
    AppendEntry(archive, {"予定表.exe", command_});
    // A header with no data whose 0x42 record claims the size in 64 bits.
    lzh::EntryHeader header;
    header.method = "-lh5-";
    header.name = "bomb.bin";
    std::vector<std::uint8_t> bytes = lzh::FormatLevel2Header(header);
    bytes.resize(bytes.size() - 2);  // the last record's "no more records"
    const std::uint8_t record[] = {19, 0, 0x42};
    bytes.insert(bytes.end(), record, record + 3);
    for (int i = 0; i < 8; ++i) bytes.push_back(0);  // packed size
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(claimed >> (8 * i)));
    bytes.push_back(0);
    bytes.push_back(0);
    ASSERT_NE(bytes.size() & 0xFF, 0u);
    bytes[0] = static_cast<std::uint8_t>(bytes.size());
    bytes[1] = static_cast<std::uint8_t>(bytes.size() >> 8);
    bytes[27] = bytes[28] = 0;  // the CRC record's value, computed over the header with it zero
    const std::uint16_t crc = lzh::UpdateCrc16(0, bytes.data(), bytes.size());
    bytes[27] = static_cast<std::uint8_t>(crc);
    bytes[28] = static_cast<std::uint8_t>(crc >> 8);
    archive.Write(bytes.data(), bytes.size());
    AppendEntry(archive, {"$", Options("予定表.exe", base_.Path(), "$Flag=31\r\n")});
    lzh::WriteEndMark(archive);
    const StubRun run = RunPackage(Save(PackageImage(stub_, Bytes(archive))), work_.Path(), {}, IDCANCEL, base_.Path());
    EXPECT_EQ(run.exitCode, 6u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0], "展開先のドライブの空きが足りません。");
    EXPECT_FALSE(run.baseTouched);
  }
}

// キャンセル of the progress window stops the check and the writing at once,
// inside the large entry: nothing is left, the command never runs.
TEST_F(SfxPackageTest, CancelStopsTheCheckAndTheWritingInsideAnEntry) {
  constexpr std::uint64_t kLarge = std::uint64_t{256} << 20;
  lzh::MemorySink archive;
  AppendEntry(archive, {"予定表.exe", command_});
  lzh::NewEntry added;
  added.name = "zeros.bin";
  added.size = kLarge;
  ZeroSource zeros(kLarge);
  std::string error;
  ASSERT_EQ(lzh::WriteEntry(added, zeros, archive, nullptr, nullptr, error), lzh::ArchiveStatus::kOk) << error;
  AppendEntry(archive, {"$", Options("予定表.exe", base_.Path(), "$Flag=31\r\n")});
  lzh::WriteEndMark(archive);
  const std::string package = Save(PackageImage(stub_, Bytes(archive)));

  for (bool whileWriting : {false, true}) {
    SCOPED_TRACE(whileWriting ? "while writing" : "while checking");
    PROCESS_INFORMATION process = StartPackage(package, work_.Path());
    ASSERT_NE(process.hProcess, nullptr);
    bool clicked = false, folderSeen = false;
    while (!clicked && WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
      HWND window = harness::FindWindowOfProcess(process.dwProcessId, "SfxBar", nullptr);
      folderSeen = !FolderNames(base_.Path()).empty();
      if (!window || folderSeen != whileWriting) continue;
      HWND button = GetDlgItem(window, IDCANCEL);
      if (!button) continue;  // the window is still being made
      EXPECT_EQ(harness::WindowText(button), "キャンセル");
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      clicked = true;
    }
    const DWORD exitCode = EndOfPackage(process);
    EXPECT_TRUE(clicked) << "the stub ended before its window could be cancelled";
    EXPECT_EQ(exitCode, kExitCancelled);
    EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{}) << "something was left";
    EXPECT_EQ(FolderNames(record_.Path()), std::vector<std::string>{}) << "the command ran";
  }
}

// The archive's bytes change between the check and the writing (here:
// another process writes into the mapped image once the extraction folder
// is there; on Windows pages read again from a share or a USB stick can
// differ as well): an entry checked as it was, then replaced by one of the
// same length with other bytes and valid CRCs. Each entry is written only
// with the size and CRC the check found for it.
TEST_F(SfxPackageTest, AnEntryThatChangesBetweenTheCheckAndTheWritingIsRefused) {
  constexpr std::uint64_t kLarge = std::uint64_t{128} << 20;  // written first, while the bytes change
  const std::string options = Options("予定表.exe", base_.Path(), "$Flag=31\r\n");
  auto archive = [&](const std::string& text) {
    lzh::MemorySink sink;
    lzh::NewEntry added;
    added.name = "zeros.bin";
    added.size = kLarge;
    ZeroSource zeros(kLarge);
    std::string error;
    EXPECT_EQ(lzh::WriteEntry(added, zeros, sink, nullptr, nullptr, error), lzh::ArchiveStatus::kOk) << error;
    AppendEntry(sink, {"予定表.exe", command_});
    AppendEntry(sink, {"予定.txt", text});
    AppendEntry(sink, {"$", options});
    lzh::WriteEndMark(sink);
    return Bytes(sink);
  };
  const std::string checked = archive("checked"), changed = archive("CHANGED");
  ASSERT_EQ(checked.size(), changed.size());
  std::size_t first = 0, last = checked.size();
  while (checked[first] == changed[first]) ++first;
  while (checked[last - 1] == changed[last - 1]) --last;
  const std::string package = PackageImage(stub_, checked);
  ArchiveSection section;
  ASSERT_TRUE(FindArchiveSection(reinterpret_cast<const std::uint8_t*>(package.data()), kPayloadHeaderBytes, section));

  PROCESS_INFORMATION process = StartPackage(Save(package), work_.Path());
  ASSERT_NE(process.hProcess, nullptr);
  bool written = false;
  while (!written && WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
    if (FolderNames(base_.Path()).empty()) continue;  // still checking
    written = WriteIntoImage(process.dwProcessId, section.rva + static_cast<std::uint32_t>(first),
                             changed.substr(first, last - first));
  }
  // Its box answered from here.
  std::string box;
  while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    HWND window = harness::FindWindowOfProcess(process.dwProcessId, "#32770", nullptr);
    if (!window || !GetDlgItem(window, 0xFFFF)) continue;
    Sleep(100);
    box = harness::DialogItemText(window, 0xFFFF);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
  }
  const DWORD exitCode = EndOfPackage(process);
  ASSERT_TRUE(written) << "the second process could not change the bytes before the stub ended";
  EXPECT_EQ(exitCode, kExitDamaged);
  EXPECT_EQ(box, kDamaged);
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{}) << "something was left";
  EXPECT_EQ(FolderNames(record_.Path()), std::vector<std::string>{}) << "the command ran";
}

// The progress window is up from the first pass on (walking the headers of
// a package of many entries takes a while): under the stub's own caption
// until "$" is read, then under $WindowTitle (here at the folder prompt).
TEST_F(SfxPackageTest, ShowsItsProgressWindowFromTheFirstPassOn) {
  const std::string refused = Package({{"予定表.exe", command_}, {"..\\x", "up"}},
                                      Options("予定表.exe", base_.Path(), "$Flag=31\r\n"));
  const StubRun run = RunPackage(Save(refused), work_.Path());
  EXPECT_EQ(run.exitCode, kExitRefused);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0], kBadName);
  EXPECT_EQ(run.progressCaptions, std::vector<std::string>{kCaption}) << "no window during the first pass";

  std::string atPrompt = "<no prompt>";
  const auto look = [&](DWORD processId) {
    HWND progress = harness::FindWindowOfProcess(processId, "SfxBar", nullptr);
    atPrompt = progress ? harness::WindowText(progress) : "";
  };
  const StubRun prompted = RunPackage(Save(Usual("$Flag=30\r\n")), work_.Path(), {}, IDCANCEL, "", nullptr, false, look);
  EXPECT_EQ(prompted.exitCode, kExitCancelled);
  EXPECT_EQ(atPrompt, "Preparing...");
}

// A console program as the command: its console's host may still have the
// folder open as its current folder for a moment after the program ended.
// The folder's removal waits for it.
TEST_F(SfxPackageTest, AConsoleProgramAsTheCommandLeavesNoFolder) {
  const std::string console = ReadText(TestProgramFolder() + "\\sfx_record_console.exe");
  ASSERT_NE(console, "<missing>");
  SetEnvironmentVariableA("SFX_SLEEP", "0");
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const std::string package = Package({{"予定表.exe", console}, {"ソース.txt", SampleText()}},
                                        Options("予定表.exe", base_.Path(), "$Flag=31\r\n"));
    const StubRun ran = RunPackage(Save(package), work_.Path());
    EXPECT_EQ(ran.exitCode, 7u);
    EXPECT_TRUE(ran.boxes.empty()) << ran.boxes[0];
    EXPECT_EQ(ReadText(record_.File("files") + "\\ソース.txt"), SampleText());
    EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{}) << "the folder was left";
  }
}

// The stub's own arguments, everything after its program name as it
// received them, go to the command it starts; its exit code is the
// command's.
TEST_F(SfxPackageTest, HandsItsArgumentsToTheCommandAndEndsWithItsExitCode) {
  struct Case {
    const char* arguments;
    const char* exitCode;
  };
  const Case cases[] = {
      {"/ITEM=\"表ソ 能予\" /LOG=\"C:\\a b\\log.txt\"  /FORCE", "0"},
      {"plain", "3010"},
      {"\"quoted\" \"\" \\\"", "1602"},
      {"", "1603"},
  };
  const std::string package = Save(Usual());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    SetEnvironmentVariableA("SFX_EXIT", c.exitCode);
    PROCESS_INFORMATION process = StartPackage(package, work_.Path(), 0, c.arguments);
    ASSERT_NE(process.hProcess, nullptr);
    EXPECT_EQ(EndOfPackage(process), static_cast<DWORD>(std::stoul(c.exitCode)));
    const std::string program = "\"" + Recorded("self.txt") + "\"";
    const std::string command = Recorded("command.txt");
    ASSERT_EQ(command.substr(0, program.size()), program) << command;
    std::string received = command.substr(program.size());
    if (!received.empty() && received[0] == ' ') received.erase(0, 1);
    EXPECT_EQ(received, c.arguments);
  }
}

// With /S (either case, a token of its own) the stub shows no window at
// all: no folder prompt, no progress window, no message box; a failure is
// its exit code alone. Every window of the process is watched from outside.
TEST_F(SfxPackageTest, ShowsNoWindowAtAllWithTheSilentSwitch) {
  // Flag 30: a folder prompt and a progress window when not silent.
  const std::string prompting = Save(Usual("$Flag=30\r\n"), "prompting.exe");
  std::string damagedBytes = Usual();
  damagedBytes[damagedBytes.size() - 5000] ^= 0x10;
  const std::string damaged = Save(damagedBytes, "damaged.exe");
  struct Case {
    const char* what;
    std::string package;
    const char* arguments;
    DWORD exitCode;
    bool silent;
  };
  const Case cases[] = {
      {"/S", prompting, "/S /LOG=C:\\log.txt", 7, true},
      {"/s last", prompting, "/ITEM=x /s", 7, true},
      {"a damaged package", damaged, "/S", kExitDamaged, true},
      {"not a token of its own", damaged, "/Silent /S=1 \"/S\"", kExitDamaged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(record_.File("command.txt").c_str());
    const WatchedRun run = RunWatched(c.package, work_.Path(), c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.silent) {
      EXPECT_EQ(run.windows, std::vector<std::string>{}) << run.windows[0];
    } else {
      EXPECT_NE(std::find(run.windows.begin(), run.windows.end(), "#32770"), run.windows.end()) << "no box";
    }
    if (c.exitCode == 7) EXPECT_NE(Recorded("command.txt").find(c.arguments), std::string::npos);
    EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{}) << "something was left";
  }
}

TEST_F(SfxPackageTest, WithoutTheNoPromptBitAsksForTheFolderFirst) {
  // Flag 30: everything but "no folder prompt". Cancelled: nothing happens.
  StubRun run = RunPackage(Save(Usual("$Flag=30\r\n")), work_.Path(), {}, IDCANCEL);
  EXPECT_EQ(run.exitCode, kExitCancelled);
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_EQ(FolderNames(record_.Path()), std::vector<std::string>{});
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{});

  // Confirmed: the folder it offered ($InstallDir) is taken.
  run = RunPackage(Save(Usual("$Flag=30\r\n")), work_.Path(), {}, IDOK);
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_EQ(FolderOfPath(Recorded("cwd.txt")), base_.Path());
  EXPECT_EQ(FolderNames(base_.Path()), std::vector<std::string>{});
}

// The road of a real package: the authoring tool's exact command lines to
// UNLHA32.DLL (three adds through the archive's stem, then the conversion),
// and the executable it writes started like any other.
TEST_F(SfxPackageTest, APackageMadeByTheLibrarysCommandsRunsItsCommand) {
  const UnlhaFunction unlha = LoadUnlha();
  ASSERT_NE(unlha, nullptr);

  // The start folder holds the applier (here the recording command under its
  // name), the description and "$" with the temporary folder, as written for a package.
  TestFolder start;
  ASSERT_TRUE(WriteText(start.File("Tarvelmond.exe"), command_));
  ASSERT_TRUE(WriteText(start.File("Tarvelmond.txt"), SampleText()));
  ASSERT_TRUE(WriteText(start.File("表ソ.dll"), SampleNoise(5000)));
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::string options;
  for (const char* line : {"$Command=Tarvelmond.exe", "$WindowTitle=Preparing...", "$InstallTitle=Extract Directory"})
    options += std::string(line) + "\r\n";
  options += std::string("$InstallDir=") + temp + "\r\n";
  for (const char* line : {"$ECommand=Tarvelmond.exe", "$EWindowTitle=Preparing...", "$EInstallTitle=Extract Directory"})
    options += std::string(line) + "\r\n";
  options += std::string("$EInstallDir=") + temp + "\r\n$Flag=31\r\n";
  ASSERT_TRUE(WriteText(start.File("$"), options));

  const std::string stem = work_.File("upd.");  // the save dialog's upd.lzh, cut after its dot
  std::vector<char> report(16384);
  for (const char* name : {"表ソ.dll", "Tarvelmond.exe", "Tarvelmond.txt", "$"}) {
    const std::string line = "a \"" + stem + "\" \"" + start.File(name) + "\"";
    ASSERT_EQ(unlha(nullptr, line.c_str(), report.data(), 16384), 0) << line << ": " << report.data();
  }
  const std::string convert = "s -gw4 \"" + work_.File("upd.lzh") + "\"";
  ASSERT_EQ(unlha(nullptr, convert.c_str(), report.data(), 16384), 0) << report.data();

  const StubRun run = RunPackage(work_.File("upd.exe"), work_.Path());
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_TRUE(run.boxes.empty());
  const std::string folder = Recorded("cwd.txt");
  EXPECT_EQ(JoinPath(FolderOfPath(folder), ""), JoinPath(temp, ""));
  EXPECT_EQ(FolderNames(record_.File("files")),
            (std::vector<std::string>{"Tarvelmond.exe", "Tarvelmond.txt", "表ソ.dll"}));
  EXPECT_EQ(ReadText(record_.File("files") + "\\Tarvelmond.txt"), SampleText());
  EXPECT_EQ(ReadText(record_.File("files") + "\\表ソ.dll"), SampleNoise(5000));
  EXPECT_EQ(LastWriteTime(record_.File("files") + "\\表ソ.dll"), LastWriteTime(start.File("表ソ.dll")));
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

// "s" applies the stub's own checks: it makes no package the stub would
// refuse, and its report names the entry.
TEST_F(SfxPackageTest, TheLibraryMakesNoPackageTheStubWouldRefuse) {
  const UnlhaFunction unlha = LoadUnlha();
  ASSERT_NE(unlha, nullptr);
  auto withHeader = [&](const std::string& method, const std::string& folder, const std::string& name) {
    lzh::MemorySink archive;
    AppendEntry(archive, {"予定表.exe", command_});
    AppendHeaderOnly(archive, method, folder, name);
    AppendEntry(archive, {"$", Options("予定表.exe", "", "$Flag=31\r\n")});
    lzh::WriteEndMark(archive);
    return Bytes(archive);
  };
  const std::string options = Options("予定表.exe", "", "$Flag=31\r\n");
  struct Case {
    const char* what;
    std::string archive;
    int code;
    const char* named;  // in the report
  };
  const Case cases[] = {
      {"a folder record", withHeader("-lh0-", "docs", "readme.txt"), 10, "docs\\readme.txt"},
      {"a folder entry", withHeader("-lhd-", "", "docs"), 10, "docs"},
      {"a device name", Archive({{"予定表.exe", command_}, {"NUL.txt", "x"}}, options), 10, "NUL.txt"},
      {"two names of one file", Archive({{"予定表.exe", command_}, {"ａ表.txt", "1"}, {"Ａ表.txt", "2"}}, options), 10,
       "Ａ表.txt"},
      // One UTF-16 name to Windows: two codes of one character, and Ⅰ and ⅰ.
      {"≒ under two codes", Archive({{"予定表.exe", command_}, {"\x87\x90", "1"}, {"\x81\xE0", "2"}}, options), 10,
       "\x81\xE0"},
      {"纊 under two codes", Archive({{"予定表.exe", command_}, {"\xED\x40", "1"}, {"\xFA\x5C", "2"}}, options), 10,
       "\xFA\x5C"},
      {"Ⅰ under two codes", Archive({{"予定表.exe", command_}, {"\x87\x54", "1"}, {"\xFA\x4A", "2"}}, options), 10,
       "\xFA\x4A"},
      {"Ⅰ and ⅰ", Archive({{"予定表.exe", command_}, {"\x87\x54.txt", "1"}, {"\xFA\x40.txt", "2"}}, options), 10,
       "\xFA\x40.txt"},
      // Names that have no UTF-16 form, which no file can be given.
      {"85 40", Archive({{"予定表.exe", command_}, {"\x85\x40.txt", "x"}}, options), 10, "\x85\x40.txt"},
      {"A0", Archive({{"予定表.exe", command_}, {"\xA0.txt", "x"}}, options), 10, "\xA0.txt"},
      {"FD", Archive({{"予定表.exe", command_}, {"\xFD.txt", "x"}}, options), 10, "\xFD.txt"},
      {"a command that is no plain name", Archive({{"予定表.exe", command_}}, Options("..\\予定表.exe", "", "")), 7,
       "..\\予定表.exe"},
      {"the command is \"$\"", Archive({{"予定表.exe", command_}}, Options("$", "", "")), 7, "$"},
      // A version list the applier would refuse, under any case of its name,
      // and one whose OLD line names a delta the archive does not hold.
      {"a version list without its header", Archive({{"予定表.exe", command_}, {"Tarvelmond.ver", kNewLine}}, options),
       10, "Tarvelmond.ver"},
      {"a version list of another case, cut", Archive({{"予定表.exe", command_}, {"tarvelmond.VER", "TVER 1\r\nNEW 0"}}, options),
       10, "Tarvelmond.ver"},
      {"a delta not in the archive",
       Archive({{"予定表.exe", command_}, {"Tarvelmond.ver", std::string("TVER 1\r\n") + kNewLine + kOldLine}}, options),
       10, "~d0000000.dlt が書庫にありません"},
  };
  std::vector<char> report(16384);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteText(work_.File("bad.lzh"), c.archive));
    const std::string line = "s -gw4 \"" + work_.File("bad.lzh") + "\"";
    EXPECT_EQ(unlha(nullptr, line.c_str(), report.data(), 16384), c.code) << report.data();
    EXPECT_NE(std::string(report.data()).find(c.named), std::string::npos) << report.data();
    EXPECT_EQ(GetFileAttributesA(work_.File("bad.exe").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// A well-formed version list whose deltas the archive holds makes a package.
TEST_F(SfxPackageTest, TheLibraryMakesAPackageWithAVersionListAndItsDeltas) {
  const UnlhaFunction unlha = LoadUnlha();
  ASSERT_NE(unlha, nullptr);
  const std::string options = "$Command=予定表.exe\r\n$Flag=31\r\n";
  ASSERT_TRUE(WriteText(work_.File("good.lzh"),
                        Archive({{"予定表.exe", command_},
                                 {"Tarvelmond.ver", std::string("TVER 1\r\n") + kNewLine + kOldLine},
                                 {"~d0000000.dlt", "delta"}},
                                options)));
  std::vector<char> report(16384);
  const std::string line = "s -gw4 \"" + work_.File("good.lzh") + "\"";
  EXPECT_EQ(unlha(nullptr, line.c_str(), report.data(), 16384), 0) << report.data();
  EXPECT_NE(GetFileAttributesA(work_.File("good.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

// "s" checks the whole archive before it makes the package: a long check
// shows the library's progress window, and its キャンセル stops it (5) with
// no package made.
TEST_F(SfxPackageTest, TheLibrarysCheckShowsItsProgressWindowAndStopsAtCancel) {
  const UnlhaFunction unlha = LoadUnlha();
  ASSERT_NE(unlha, nullptr);
  lzh::MemorySink archive;
  AppendEntry(archive, {"予定表.exe", command_});
  AppendZeroEntries(archive, 64);  // 1 GiB to decode
  AppendEntry(archive, {"$", Options("予定表.exe", "", "$Flag=31\r\n")});
  lzh::WriteEndMark(archive);
  ASSERT_TRUE(WriteText(work_.File("big.lzh"), Bytes(archive)));

  int result = -1;
  std::vector<char> report(16384);
  const std::string line = "s -gw4 \"" + work_.File("big.lzh") + "\"";
  std::thread convert([&] { result = unlha(nullptr, line.c_str(), report.data(), 16384); });
  bool cancelled = false;
  for (int i = 0; i < 1500 && !cancelled && result == -1; ++i, Sleep(10)) {
    HWND window = FindWindowA("UnlhaProgressWindow", nullptr);
    HWND button = window ? GetDlgItem(window, IDCANCEL) : nullptr;
    if (!button) continue;
    EXPECT_EQ(harness::WindowText(window), "自己解凍書庫を作っています");
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    cancelled = true;
  }
  convert.join();
  EXPECT_TRUE(cancelled) << "no progress window came up: " << report.data();
  EXPECT_EQ(result, 5) << report.data();
  EXPECT_EQ(GetFileAttributesA(work_.File("big.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

// An archive named x.exe converted under a name Windows reads as x.exe (a
// trailing blank): the package would replace the archive it is made from.
TEST_F(SfxPackageTest, TheLibraryComparesTheArchiveAndThePackageAsFilesNotNames) {
  const UnlhaFunction unlha = LoadUnlha();
  ASSERT_NE(unlha, nullptr);
  const std::string archive = Archive(UsualEntries(), Options("予定表.exe", "", "$Flag=31\r\n"));
  ASSERT_TRUE(WriteText(work_.File("x.exe"), archive));
  std::vector<char> report(16384);
  for (const std::string& given : {work_.File("x.exe "), work_.File("X.EXE")}) {
    SCOPED_TRACE(given);
    const std::string line = "s -gw4 \"" + given + "\"";
    EXPECT_EQ(unlha(nullptr, line.c_str(), report.data(), 16384), 1) << report.data();
    EXPECT_EQ(ReadText(work_.File("x.exe")), archive) << "the archive was replaced";
  }
}

TEST(SfxStub, TakesItsArchiveAsASectionHidesNoHeaderAndAsksForTheHighestAvailableRights) {
  const std::string stub = ReadText(StubPath());
  ASSERT_NE(stub, "<missing>");
  const auto* stubBytes = reinterpret_cast<const std::uint8_t*>(stub.data());
  PayloadRange range;
  EXPECT_FALSE(FindPayloadRange(stubBytes, stub.size(), stub.size(), range)) << "the stub alone holds no archive";
  // The linker's checksum and ours agree; the package gets its own.
  const std::uint32_t linked = *reinterpret_cast<const std::uint32_t*>(
      stubBytes + *reinterpret_cast<const std::uint32_t*>(stubBytes + 0x3C) + 24 + 64);
  EXPECT_EQ(PeChecksum(stubBytes, stub.size()), linked);
  const std::string package = PackageImage(stub, std::string("archive bytes") + '\0');
  const auto* packageBytes = reinterpret_cast<const std::uint8_t*>(package.data());
  ASSERT_TRUE(FindPayloadRange(packageBytes, package.size(), package.size(), range));
  EXPECT_EQ(range.begin, stub.size());  // right after the stub's last section
  EXPECT_EQ(range.end - range.begin, 14u);
  DWORD stored = 0, computed = 0;
  using CheckSumFunction = PIMAGE_NT_HEADERS(WINAPI*)(PVOID, DWORD, PDWORD, PDWORD);
  HMODULE imagehlp = LoadLibraryA("imagehlp.dll");
  ASSERT_NE(imagehlp, nullptr);
  const auto checkSum = reinterpret_cast<CheckSumFunction>(
      reinterpret_cast<void*>(GetProcAddress(imagehlp, "CheckSumMappedFile")));
  ASSERT_NE(checkSum, nullptr);
  ASSERT_NE(checkSum(const_cast<char*>(package.data()), static_cast<DWORD>(package.size()), &stored, &computed), nullptr);
  EXPECT_EQ(stored, computed) << "the package's checksum as the system computes it";
  EXPECT_NE(stored, linked);
  // Started from a share or a removable drive, the package runs from the
  // paging file: no page is read from the file again after the start.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      packageBytes + *reinterpret_cast<const std::uint32_t*>(packageBytes + 0x3C));
  EXPECT_EQ(nt->FileHeader.Characteristics & (IMAGE_FILE_NET_RUN_FROM_SWAP | IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP),
            IMAGE_FILE_NET_RUN_FROM_SWAP | IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP);

  // Readers that find an archive behind a stub (lhasa) take the first bytes
  // that look like a method, "-lh?-" or "-lz?-": the stub must hold none, or
  // its package lists as empty there.
  for (std::size_t at = 0; (at = stub.find("-l", at)) != std::string::npos; ++at) {
    const bool method = at + 5 <= stub.size() && (stub[at + 2] == 'h' || stub[at + 2] == 'z') && stub[at + 4] == '-';
    EXPECT_FALSE(method) << "a method name at offset " << at << ": " << stub.substr(at, 5);
  }

  HMODULE image = LoadLibraryExA(StubPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  HRSRC resource = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(resource, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, resource))),
                             SizeofResource(image, resource));
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"highestAvailable\""), std::string::npos) << manifest;
  FreeLibrary(image);
}

// An icon and a version resource (unsigned programs without them fare
// worse with SmartScreen and scanners), within 28,160 bytes in all (one
// block more than before the one file name rule of every program, whose
// table and n-log-n package check came in with it).
TEST(SfxStub, CarriesAnIconAndAVersionWithinItsSize) {
  const std::string stub = ReadText(StubPath());
  ASSERT_NE(stub, "<missing>");
  EXPECT_LE(stub.size(), 28160u);
  HMODULE image = LoadLibraryExA(StubPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
  FreeLibrary(image);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(StubPath().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> version(size);
  ASSERT_TRUE(GetFileVersionInfoA(StubPath().c_str(), 0, size, version.data()));
  for (const char* key : {"FileDescription", "ProductName", "FileVersion"}) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\041104B0\\") + key;
    EXPECT_TRUE(VerQueryValueA(version.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && length > 1)
        << key;
  }
}

// A package signed after it was made (Authenticode appends a certificate
// table): MakeUnsigned writes it, the test set-up signs it with osslsigncode
// (sign_package.sh), Runs starts the signed one.
std::string SignedFolder() { return TestProgramFolder() + "\\signed"; }

TEST_F(SfxPackageTest, SignedPackageMakeUnsigned) {
  CreateDirectoryA(SignedFolder().c_str(), nullptr);
  // An $InstallDir of "" : the user's temporary folder.
  const std::string package = Package(UsualEntries(), Options("予定表.exe", "", "$Flag=31\r\n"));
  ASSERT_TRUE(WriteText(SignedFolder() + "\\package-unsigned.exe", package));
}

// The package that planted_dlls.sh runs beside DLLs of system names.
TEST_F(SfxPackageTest, PlantedDllPackageMake) {
  const std::string folder = TestProgramFolder() + "\\sfx_planted";
  CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_TRUE(WriteText(folder + "\\package.exe", Package(UsualEntries(), Options("予定表.exe", "", "$Flag=31\r\n"))));
}

// The packages that other_locale.sh runs under another system locale: the
// usual one (its E keys name the same command; the folder is kept for the
// script to look into), and one that is damaged.
TEST_F(SfxPackageTest, OtherLocalePackagesMake) {
  const std::string folder = TestProgramFolder() + "\\sfx_locale";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string options = Options("予定表.exe", "", "$Flag=7\r\n");
  options.replace(options.find("missing.exe"), 11, "予定表.exe");
  const std::string package = Package(UsualEntries(), options);
  ASSERT_TRUE(WriteText(folder + "\\package.exe", package));
  std::string damaged = package;
  damaged[damaged.size() - 5000] ^= 0x10;
  ASSERT_TRUE(WriteText(folder + "\\damaged.exe", damaged));
}

TEST_F(SfxPackageTest, SignedPackageRuns) {
  const std::string path = SignedFolder() + "\\package-signed.exe";
  const std::string signedBytes = ReadText(path);
  ASSERT_NE(signedBytes, "<missing>") << "made by the signing set-up";
  PayloadRange range;
  ASSERT_TRUE(FindPayloadRange(reinterpret_cast<const std::uint8_t*>(signedBytes.data()),
                               std::min<std::size_t>(signedBytes.size(), kPayloadHeaderBytes), signedBytes.size(), range));
  ASSERT_LT(range.certificates, signedBytes.size()) << "no certificate table";

  const StubRun run = RunPackage(path, work_.Path());
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_TRUE(run.boxes.empty());
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = Recorded("cwd.txt");
  EXPECT_EQ(JoinPath(FolderOfPath(folder), ""), JoinPath(temp, ""));
  EXPECT_EQ(ReadText(record_.File("files") + "\\noise.bin"), SampleNoise(70000));
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
