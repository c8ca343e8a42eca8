// The road of one package with the real programs: SetTarvelmond.exe makes
// it from the example project through its windows, and in another Wine
// prefix the package is run on a machine whose old files lie on a fixed
// drive. package_road.sh runs the steps, each in a fresh prefix, and checks
// the payload with outside LZH readers in between.
//
// Folders come from the environment (Windows paths):
//   ROAD_START    the author's start folder: the programs, the example
//                 project and its new files (prepared by the script)
//   ROAD_OUT      where the packages made are put for the later steps
//   ROAD_EXAMPLE  the example's new files as they are in the source tree
// and, when set, ROAD_LISTED_TWICE: the name of a file the project lists
// twice (tests/cli/compare_with_window.sh).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "applier/win32/resources/resource_ids.h"
#include "authoring/win32/resources/resource_ids.h"
#include "common/path_text.h"
#include "tests/harness/harness.h"
#include "common/win32/wide_text.h"
#include "tests/support/win32/test_files.h"

using test_support::FileExists;
using test_support::ReadText;
using test_support::WriteText;

namespace {

// Everything below speaks to the system in UTF-16, converted from and to
// code page 932 as the programs do, so that the road runs the same whatever
// the system's ANSI code page is (package_road.sh runs it under several).
std::wstring Wide(const std::string& cp932) {
  const std::wstring wide = WideString(cp932);
  return wide.empty() && !cp932.empty() ? L"<not cp932>" : wide;
}

std::string Narrow(const std::wstring& wide) {
  const std::string bytes = Cp932String(wide);
  return bytes.empty() && !wide.empty() ? "<not cp932>" : bytes;
}

std::string Env(const char* name) {
  wchar_t value[1024] = {};
  const DWORD length = GetEnvironmentVariableW(Wide(name).c_str(), value, 1024);
  return length > 0 && length < 1024 ? Narrow(value) : "";
}

bool MakeFolder(const std::string& path) { return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0; }
bool CopyTo(const std::string& from, const std::string& to) {
  return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE) != 0;
}
bool MoveTo(const std::string& from, const std::string& to) {
  return MoveFileW(Wide(from).c_str(), Wide(to).c_str()) != 0;
}
void SetEnv(const char* name, const std::string& value) {
  SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
}

// Every file below a folder with its size and last-write time: what "nothing
// else changed" is checked against.
using Snapshot = std::map<std::string, std::string>;
void AddToSnapshot(const std::string& folder, Snapshot& snapshot) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Wide(folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      snapshot[path + "\\"] = "folder";
      AddToSnapshot(path, snapshot);
    } else {
      snapshot[path] = std::to_string(data.nFileSizeLow) + " " + std::to_string(data.ftLastWriteTime.dwLowDateTime) +
                       " " + std::to_string(data.ftLastWriteTime.dwHighDateTime);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}
Snapshot SnapshotOf(const std::string& folder) {
  Snapshot snapshot;
  AddToSnapshot(folder, snapshot);
  return snapshot;
}

// A window's text through WM_GETTEXT in UTF-16 (marshalled to the window's
// process), as code page 932.
std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &ignored);
  text[1023] = 0;
  return Narrow(text);
}
std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

struct WindowQuery {
  DWORD process;  // 0: any process but this one
  const char* className;
  const char* caption;
  int controlId;  // a control it must have, 0: any
  HWND found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM parameter) {
  auto* query = reinterpret_cast<WindowQuery*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (query->process ? process != query->process : process == GetCurrentProcessId()) return TRUE;
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t className[64] = {}, caption[256] = {};
  GetClassNameW(window, className, 64);
  GetWindowTextW(window, caption, 256);
  if (query->className && Narrow(className) != query->className) return TRUE;
  if (query->caption && Narrow(caption) != query->caption) return TRUE;
  if (query->controlId && !GetDlgItem(window, query->controlId)) return TRUE;
  query->found = window;
  return FALSE;
}

// A visible top-level window, waited for up to `timeoutMs`.
HWND WaitForTopWindow(DWORD process, const char* className, const char* caption, int controlId = 0,
                      int timeoutMs = 60000) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    WindowQuery query{process, className, caption, controlId, nullptr};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&query));
    if (query.found) {
      // Let it finish its start before it is driven.
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(query.found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
      return query.found;
    }
    Sleep(50);
  }
  return nullptr;
}

bool WaitUntilGone(HWND window) {
  for (int waited = 0; IsWindow(window) && IsWindowVisible(window) && waited < 60000; waited += 20) Sleep(20);
  return !IsWindow(window) || !IsWindowVisible(window);
}

void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The message box of that caption: its text, then `button` pressed.
std::string AnswerBox(DWORD process, const char* caption, int button = IDOK) {
  HWND box = WaitForTopWindow(process, "#32770", caption, 0xFFFF);
  if (!box) {
    // Whatever box came instead, for the failure's message.
    HWND other = WaitForTopWindow(process, "#32770", nullptr, 0xFFFF, 100);
    return other ? "<no box; shown: " + WindowText(other) + " | " + ControlText(other, 0xFFFF) + ">" : "<no box>";
  }
  const std::string text = ControlText(box, 0xFFFF);
  Press(box, button);
  WaitUntilGone(box);
  return text;
}

// A picture for the README when SCREENSHOT_DIR names a folder.
void TakePicture(HWND window, const char* name) {
  const std::string path = harness::ScreenshotPath(name);
  if (path.empty() || !window) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(500);  // the other process paints
  EXPECT_TRUE(harness::SaveScreenshotPng(window, path.c_str())) << path;
}

// A file dialog of that caption answered with a path.
bool AnswerFileDialog(DWORD process, const char* caption, const std::string& path, const char* picture = nullptr) {
  HWND dialog = WaitForTopWindow(process, "#32770", caption, 0x47C);
  if (!dialog) return false;
  const std::wstring typed = Wide(path);
  SendMessageW(GetDlgItem(dialog, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  if (picture) TakePicture(dialog, picture);
  Press(dialog, IDOK);
  return WaitUntilGone(dialog);
}

// A cell of a list view in another process: the item and its text buffer
// must live in that process.
std::string RemoteListViewCell(HWND list, int row, int column) {
  DWORD process = 0;
  GetWindowThreadProcessId(list, &process);
  HANDLE handle = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (!handle) return "<no process>";
  char* remote = static_cast<char*>(VirtualAllocEx(handle, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
  LVITEMW item = {};
  item.iSubItem = column;
  item.cchTextMax = 256;
  item.pszText = reinterpret_cast<wchar_t*>(remote + 1024);
  WriteProcessMemory(handle, remote, &item, sizeof item, nullptr);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &ignored);
  wchar_t text[257] = {};
  ReadProcessMemory(handle, remote + 1024, text, 256 * sizeof(wchar_t), nullptr);
  VirtualFreeEx(handle, remote, 0, MEM_RELEASE);
  CloseHandle(handle);
  return Narrow(text);
}

int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<std::string> RemoteColumn(HWND list, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < RowCount(list); ++row) cells.push_back(RemoteListViewCell(list, row, column));
  return cells;
}

// The entries of a combo box in another process (CB_GETLBTEXT is marshalled).
std::vector<std::string> ComboEntries(HWND combo) {
  std::vector<std::string> entries;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 511)
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    entries.push_back(Narrow(text));
  }
  return entries;
}

// Selects one row of a list view in another process, and only that one.
void RemoteSelectOnlyRow(HWND list, int row) {
  DWORD process = 0;
  GetWindowThreadProcessId(list, &process);
  HANDLE handle = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (!handle) return;
  void* remote = VirtualAllocEx(handle, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  DWORD_PTR ignored = 0;
  for (int index : {-1, row}) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = index == row ? LVIS_SELECTED : 0;
    WriteProcessMemory(handle, remote, &item, sizeof item, nullptr);
    SendMessageTimeoutW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &ignored);
  }
  VirtualFreeEx(handle, remote, 0, MEM_RELEASE);
  CloseHandle(handle);
}

BOOL CALLBACK NoteVisibleWindow(HWND window, LPARAM data) {
  auto& shown = *reinterpret_cast<std::vector<std::string>*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::find(shown.begin(), shown.end(), Narrow(name)) == shown.end()) shown.push_back(Narrow(name));
  return TRUE;
}

// A program started in a folder, as Explorer starts it.
class Program {
 public:
  Program(const std::string& exe, const std::string& folder, const std::wstring& arguments = L"") {
    const std::wstring file = Wide(exe), directory = Wide(folder);
    SHELLEXECUTEINFOW start = {};
    start.cbSize = sizeof start;
    start.fMask = SEE_MASK_NOCLOSEPROCESS;
    start.lpFile = file.c_str();
    start.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    start.lpDirectory = directory.c_str();
    start.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&start)) process_ = start.hProcess;
  }
  ~Program() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
    CloseHandle(process_);
  }
  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return process_ ? GetProcessId(process_) : 0; }
  // Exit code, or -1 when it did not end within 120 s.
  // Exit code, as WaitForExit, and the class of every visible window any
  // other process showed meanwhile (the package's stub and the applier it
  // starts are two processes), watched from outside.
  int WaitWatchingWindows(std::vector<std::string>& shown) {
    const DWORD start = GetTickCount();
    while (process_ && WaitForSingleObject(process_, 5) == WAIT_TIMEOUT && GetTickCount() - start < 120000)
      EnumWindows(NoteVisibleWindow, reinterpret_cast<LPARAM>(&shown));
    return WaitForExit();
  }
  int WaitForExit() {
    if (!process_ || WaitForSingleObject(process_, 120000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

 private:
  HANDLE process_ = nullptr;
};

// The example project's item of two pairs.
constexpr char kItemOfTwoPairs[] = "設定と音の更新";
constexpr char kOutFolder[] = "d:\\配布表";  // a fixed drive; 表 ends in the byte 0x5C
// The old name package_road.sh adds to that item: 予 and 表 end in 0x5C.
constexpr char kOldNameWithTrailBackslashes[] = "予定表.dat";

class MakePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(start_.empty() || out_.empty()) << "run through package_road.sh";
    MakeFolder(kOutFolder);
  }
  // The tool started in its start folder, its example project open.
  HWND StartTool(Program& tool) {
    EXPECT_TRUE(tool.Started());
    HWND main = WaitForTopWindow(tool.Id(), "Main Window", "SetTarvelmond Ver1.00");
    EXPECT_TRUE(main);
    if (main) {
      // The example's files, their names read back from the list in UTF-16.
      std::vector<std::string> names = RemoteColumn(GetDlgItem(main, 300), 0);
      std::sort(names.begin(), names.end());
      std::vector<std::string> expected = {"sound.dat", "timer.cfg", "タイマー説明書.txt"};
      // A file the project lists a second time (tests/cli/compare_with_window.sh).
      if (!listedTwice_.empty()) expected.push_back(listedTwice_);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    }
    return main;
  }
  // Exit without saving the example.
  void CloseTool(Program& tool, HWND main) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(AnswerBox(tool.Id(), "終了", IDNO), "ファイルを保存しますか？");
    EXPECT_EQ(tool.WaitForExit(), 0);
  }

  const std::string start_ = Env("ROAD_START");
  const std::string out_ = Env("ROAD_OUT");
  const std::string listedTwice_ = Env("ROAD_LISTED_TWICE");
};

// "ALL作成(&A)" with the save dialog answered on a fixed drive: the package
// is there, the intermediate archive is not. The author's temporary folder
// is one the user's machine does not have: the package carries it and must
// extract into the user's own all the same (RunPackage below).
TEST_F(MakePackage, CreateAllMakesTheExecutable) {
  const char authorTemp[] = "c:\\author-temp\\";
  MakeFolder(authorTemp);
  SetEnv("TMP", authorTemp);
  SetEnv("TEMP", authorTemp);
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  ASSERT_TRUE(main);
  PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", std::string(kOutFolder) + "\\タイマー更新",
                               "package-save-dialog.png"));
  EXPECT_EQ(AnswerBox(tool.Id(), "実行ファイル作成"), "実行ファイル作成出来ました。");
  const std::string package = std::string(kOutFolder) + "\\タイマー更新.exe";
  ASSERT_TRUE(FileExists(package));
  EXPECT_FALSE(FileExists(std::string(kOutFolder) + "\\タイマー更新.lzh"));
  EXPECT_TRUE(FileExists(start_ + "\\Tarvelmond.txt"));
  EXPECT_NE(ReadText(start_ + "\\$").find(std::string("\r\n$InstallDir=") + authorTemp + "\r\n"), std::string::npos);
  ASSERT_TRUE(CopyTo(package, out_ + "\\package.exe"));
  CloseTool(tool, main);
}

// "圧縮(&L)", then "自動起動設定(&S)" choosing the archive it made.
TEST_F(MakePackage, CompressThenAutoStart) {
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  ASSERT_TRUE(main);
  const std::string archive = std::string(kOutFolder) + "\\二段階.lzh";
  PostMessageW(main, WM_COMMAND, IDM_BUILD_ARCHIVE, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", archive));
  EXPECT_EQ(AnswerBox(tool.Id(), "圧縮ファイル作成"), "圧縮ファイル作成出来ました。");
  ASSERT_TRUE(FileExists(archive));
  PostMessageW(main, WM_COMMAND, IDM_BUILD_SELF_EXTRACT, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "自己解答する圧縮ファイル", archive));
  EXPECT_EQ(AnswerBox(tool.Id(), "自己解凍ファイル作成"), "自己解凍ファイル作成出来ました。");
  const std::string package = std::string(kOutFolder) + "\\二段階.exe";
  ASSERT_TRUE(FileExists(package));
  EXPECT_TRUE(FileExists(archive));  // nothing is deleted after a chosen convert
  ASSERT_TRUE(CopyTo(package, out_ + "\\two-step.exe"));
  CloseTool(tool, main);
}

// A listed file deleted before the build: a message names it, the save
// dialog never comes, no completion and no package.
TEST_F(MakePackage, ADeletedListedFileStopsTheBuild) {
  const std::string listed = start_ + "\\new\\timer.cfg", aside = start_ + "\\timer.cfg.aside";
  ASSERT_TRUE(MoveTo(listed, aside));
  const Snapshot before = SnapshotOf(kOutFolder);
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  if (main) {
    PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
    const std::string message = AnswerBox(tool.Id(), "ファイル一覧の確認");
    EXPECT_NE(message.find(listed), std::string::npos) << message;
    // Neither the save dialog nor a completion follows.
    HWND next = WaitForTopWindow(tool.Id(), "#32770", nullptr, 0, 3000);
    EXPECT_EQ(next ? WindowText(next) : "", "");
    CloseTool(tool, main);
  }
  MoveTo(aside, listed);
  EXPECT_EQ(SnapshotOf(kOutFolder), before);
}

// A package named like the start folder's applier is refused with its name,
// and the applier stays as it was.
TEST_F(MakePackage, APackageNamedLikeTheApplierIsRefused) {
  const std::string applier = start_ + "\\Tarvelmond.exe";
  const std::string before = ReadText(applier);
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  ASSERT_TRUE(main);
  PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", start_ + "\\Tarvelmond"));
  const std::string message = AnswerBox(tool.Id(), "パッケージの名前");
  EXPECT_NE(message.find(applier), std::string::npos) << message;
  HWND next = WaitForTopWindow(tool.Id(), "#32770", nullptr, 0, 3000);
  EXPECT_EQ(next ? harness::WindowText(next) : "", "");
  EXPECT_TRUE(ReadText(applier) == before);
  CloseTool(tool, main);
}

// A rebuild that fails while the package is held open by another program
// leaves no archive behind; the row removed after it is in no package made
// later (package_road.sh lists rebuilt.exe).
TEST_F(MakePackage, ARebuildAfterAFailedOneShipsOnlyTheRowsListedThen) {
  const std::string package = std::string(kOutFolder) + "\\再作成.exe";
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  ASSERT_TRUE(main);
  PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", std::string(kOutFolder) + "\\再作成"));
  EXPECT_EQ(AnswerBox(tool.Id(), "実行ファイル作成"), "実行ファイル作成出来ました。");
  ASSERT_TRUE(FileExists(package));
  const std::vector<std::string> namesBefore = test_support::FolderNames(kOutFolder);

  HANDLE held = CreateFileW(Wide(package).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", std::string(kOutFolder) + "\\再作成"));
  EXPECT_NE(AnswerBox(tool.Id(), "パッケージの名前", IDYES).find(package), std::string::npos);
  const std::string error = AnswerBox(tool.Id(), "ﾌｧｲﾙｴﾗｰ");
  EXPECT_NE(error.find(package), std::string::npos) << error;
  CloseHandle(held);
  // The tool removes its fresh files once the box is answered: give it the time.
  for (int waited = 0; test_support::FolderNames(kOutFolder) != namesBefore && waited < 5000; waited += 50) Sleep(50);
  EXPECT_EQ(test_support::FolderNames(kOutFolder), namesBefore);

  HWND list = GetDlgItem(main, 300);
  int manual = -1;
  for (int row = 0; row < RowCount(list); ++row)
    if (RemoteListViewCell(list, row, 0) == "タイマー説明書.txt") manual = row;
  ASSERT_GE(manual, 0);
  RemoteSelectOnlyRow(list, manual);
  PostMessageW(main, WM_COMMAND, IDM_DELETE_FILES, 0);
  PostMessageW(main, WM_COMMAND, IDM_BUILD_ALL, 0);
  // The first item's new file is no longer listed: go on all the same.
  EXPECT_NE(AnswerBox(tool.Id(), "ファイル一覧の確認", IDYES).find("タイマー説明書.txt"), std::string::npos);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", std::string(kOutFolder) + "\\再作成"));
  AnswerBox(tool.Id(), "パッケージの名前", IDYES);
  EXPECT_EQ(AnswerBox(tool.Id(), "実行ファイル作成"), "実行ファイル作成出来ました。");
  EXPECT_EQ(test_support::FolderNames(kOutFolder), namesBefore);
  ASSERT_TRUE(CopyFileW(Wide(package).c_str(), Wide(out_ + "\\rebuilt.exe").c_str(), FALSE));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(AnswerBox(tool.Id(), "終了", IDNO), "ファイルを保存しますか？");
  EXPECT_EQ(tool.WaitForExit(), 0);
}

// The package run on the user's machine (a fresh prefix): the old files on
// a fixed drive get the new bytes and nothing else changes.
TEST(RunPackage, ReplacesTheOldFilesAndLeavesNothingBehind) {
  const std::string out = Env("ROAD_OUT"), example = Env("ROAD_EXAMPLE");
  ASSERT_FALSE(out.empty() || example.empty()) << "run through package_road.sh";
  ASSERT_TRUE(FileExists(example + "\\timer.cfg") && FileExists(example + "\\sound.dat")) << example;
  const std::string oldFolder = "d:\\タイマー";
  MakeFolder(oldFolder);
  WriteText(oldFolder + "\\説明書.txt", "old manual");
  WriteText(oldFolder + "\\timer.cfg", "old settings");
  WriteText(oldFolder + "\\alarm.dat", "old sound");
  ASSERT_TRUE(WriteText(oldFolder + "\\" + kOldNameWithTrailBackslashes, "old table"));
  const std::string download = "c:\\ダウンロード";
  MakeFolder(download);
  ASSERT_TRUE(CopyTo(out + "\\package.exe", download + "\\タイマー更新.exe"));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::string tempFolder = Narrow(temp);
  if (EndsWithBackslash(tempFolder)) tempFolder.pop_back();
  const Snapshot tempBefore = SnapshotOf(tempFolder), downloadBefore = SnapshotOf(download);
  Snapshot driveBefore = SnapshotOf("d:");
  const Snapshot driveAtStart = driveBefore;

  Program package(download + "\\タイマー更新.exe", download);
  ASSERT_TRUE(package.Started());
  HWND choice = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", IDC_ITEM_COMBO);
  ASSERT_TRUE(choice);
  // The description's texts, read back in UTF-16; the program's own in the
  // user's language (English in the runs under another locale).
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  EXPECT_EQ(ComboEntries(GetDlgItem(choice, IDC_ITEM_COMBO)),
            (std::vector<std::string>{"設定と音の更新", "説明書の更新"}));
  EXPECT_EQ(ControlText(choice, IDC_ITEM_CREDIT), japanese ? "(C)開発班" : "(C)Devs");
  const std::wstring item = Wide(kItemOfTwoPairs);
  SendMessageW(GetDlgItem(choice, IDC_ITEM_COMBO), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(item.c_str()));
  Press(choice, IDC_ITEM_APPLY);
  ASSERT_TRUE(WaitUntilGone(choice));
  HWND results = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", 300);  // the results list
  ASSERT_TRUE(results);
  // The package lies extracted in a new folder of the temporary folder.
  std::vector<std::string> extracted;
  for (const auto& entry : SnapshotOf(tempFolder))
    if (!tempBefore.count(entry.first)) extracted.push_back(std::string(NameOfPath(entry.first)));
  std::sort(extracted.begin(), extracted.end());
  EXPECT_EQ(extracted, (std::vector<std::string>{"", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "sound.dat",
                                                 "timer.cfg", "タイマー説明書.txt"}));
  HWND list = GetDlgItem(results, 300);
  ASSERT_EQ(RowCount(list), 3);
  EXPECT_EQ(RemoteListViewCell(list, 0, 0), oldFolder + "\\timer.cfg");
  EXPECT_EQ(RemoteListViewCell(list, 0, 3), "timer.cfg");
  EXPECT_EQ(RemoteListViewCell(list, 1, 0), oldFolder + "\\alarm.dat");
  EXPECT_EQ(RemoteListViewCell(list, 1, 3), "sound.dat");
  EXPECT_EQ(RemoteListViewCell(list, 2, 0), oldFolder + "\\" + kOldNameWithTrailBackslashes);
  EXPECT_EQ(RemoteListViewCell(list, 2, 3), "timer.cfg");
  TakePicture(results, "package-results.png");
  DWORD applier = 0;
  GetWindowThreadProcessId(results, &applier);
  Press(results, IDC_RESULTS_TRANSFER);
  // The closing box, in the user's language, names the backup's 元に戻す.exe
  // on its second line.
  const std::string done = AnswerBox(applier, japanese ? "交換作業" : "Replacing files");
  EXPECT_EQ(package.WaitForExit(), 0);
  const std::string first = japanese ? "ファイルコピーが正常に終了しました。\r\n元に戻すには "
                                     : "The files have been copied.\r\nTo undo, start ",
                    last = japanese ? "\\元に戻す.exe を起動してください。" : "\\元に戻す.exe.";
  ASSERT_TRUE(done.size() > first.size() + last.size() && done.compare(0, first.size(), first) == 0 &&
              done.compare(done.size() - last.size(), last.size(), last) == 0)
      << done;
  const std::string backup = done.substr(first.size(), done.size() - first.size() - last.size());

  EXPECT_EQ(ReadText(oldFolder + "\\timer.cfg"), ReadText(example + "\\timer.cfg"));
  EXPECT_EQ(ReadText(oldFolder + "\\alarm.dat"), ReadText(example + "\\sound.dat"));
  EXPECT_EQ(ReadText(oldFolder + "\\" + kOldNameWithTrailBackslashes), ReadText(example + "\\timer.cfg"));
  EXPECT_EQ(ReadText(oldFolder + "\\説明書.txt"), "old manual");  // the other item's
  // Only the three replaced files differ on the drive; the extraction
  // folder is gone from the temporary folder; the download is as it was.
  Snapshot driveAfter = SnapshotOf("d:");
  for (const std::string replaced : {"timer.cfg", "alarm.dat", kOldNameWithTrailBackslashes}) {
    const std::string path = oldFolder + "\\" + replaced;
    EXPECT_NE(driveAfter[path], driveBefore[path]) << path;
    driveAfter.erase(path);
    driveBefore.erase(path);
  }
  EXPECT_EQ(driveAfter, driveBefore);
  EXPECT_EQ(SnapshotOf(tempFolder), tempBefore);
  EXPECT_EQ(SnapshotOf(download), downloadBefore);

  // The undo from the backup folder brings back the three old files, their
  // bytes and their times.
  Program undo(backup + "\\元に戻す.exe", backup);
  ASSERT_TRUE(undo.Started());
  HWND restore = WaitForTopWindow(0, "#32770", japanese ? "元に戻す - Tarvelmond" : "Undo - Tarvelmond", IDC_RESTORE_START);
  ASSERT_TRUE(restore);
  DWORD undoProcess = 0;
  GetWindowThreadProcessId(restore, &undoProcess);
  Press(restore, IDC_RESTORE_START);
  const char* caption = japanese ? "元に戻す" : "Undo";
  EXPECT_EQ(AnswerBox(undoProcess, caption),
            japanese ? "元に戻したファイル: 3\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0"
                     : "Files put back: 3\r\nFiles left as they are: 0\r\nFiles that could not be put back: 0");
  EXPECT_EQ(AnswerBox(undoProcess, caption, IDNO),
            (japanese ? "バックアップのフォルダを削除しますか?\r\n" : "Delete the backup folder?\r\n") + backup);
  EXPECT_EQ(undo.WaitForExit(), 0);
  EXPECT_EQ(ReadText(oldFolder + "\\timer.cfg"), "old settings");
  EXPECT_EQ(ReadText(oldFolder + "\\alarm.dat"), "old sound");
  EXPECT_EQ(ReadText(oldFolder + "\\" + kOldNameWithTrailBackslashes), "old table");
  EXPECT_EQ(SnapshotOf("d:"), driveAtStart);
}

// A UTF-8 log of a silent run (BOM, CR LF lines) in code page 932 for the
// comparisons; "<...>" when it is not such a log.
std::string ReadRunLog(const std::string& path) {
  const std::string bytes = ReadText(path);
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) return "<no BOM: " + bytes.substr(0, 40) + ">";
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    if (at == 0 || bytes[at - 1] != '\r') return "<a line without CR LF>";
  std::wstring wide(bytes.size(), L'\0');
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + 3,
                                        static_cast<int>(bytes.size() - 3), wide.data(), static_cast<int>(wide.size()));
  if (units <= 0 && bytes.size() > 3) return "<not UTF-8>";
  wide.resize(units > 0 ? units : 0);
  return Narrow(wide);
}

bool Holds(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The package run by a deployment tool: switches on its command line, no
// window at any moment, the log and the exit code. The old files lie on a
// fixed drive as in the run above.
TEST(RunPackage, RunsSilentlyWithALogAndTheInstallersExitCodes) {
  const std::string out = Env("ROAD_OUT"), example = Env("ROAD_EXAMPLE");
  ASSERT_FALSE(out.empty() || example.empty()) << "run through package_road.sh";
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  // The first match of each name is the one taken: the folder of the run above.
  const std::string oldFolder = "d:\\タイマー";
  MakeFolder(oldFolder);
  const std::string oldFiles[] = {"timer.cfg", "alarm.dat", kOldNameWithTrailBackslashes};
  for (const std::string& name : oldFiles) ASSERT_TRUE(WriteText(oldFolder + "\\" + name, "old " + name));
  const std::string download = "c:\\配布";
  MakeFolder(download);
  const std::string package = download + "\\タイマー更新.exe";
  ASSERT_TRUE(CopyTo(out + "\\package.exe", package));
  const Snapshot driveAtStart = SnapshotOf("d:");
  const std::wstring item = L" /ITEM=\"" + Wide(kItemOfTwoPairs) + L"\"";
  struct Run {
    int exitCode;
    std::vector<std::string> windows;
    std::string log;
  };
  const auto run = [&](const std::string& program, const std::wstring& arguments) {
    DeleteFileW(L"c:\\表の記録.log");
    Program started(program, download, arguments + L" /LOG=c:\\表の記録.log");
    Run result{-1, {}, ""};
    if (!started.Started()) return result;
    result.exitCode = started.WaitWatchingWindows(result.windows);
    result.log = ReadRunLog("c:\\表の記録.log");
    return result;
  };
  const std::vector<std::string> none;

  // A bad command line, a missing or unknown item: nothing done, the reason
  // in the log.
  struct Refused {
    const wchar_t* arguments;
    int exitCode;
    const char* reason;
  };
  const Refused refusals[] = {
      {L"/S /QUIET", 87, "/QUIET"},
      {L"/S /ITEM=無い項目", 1603, japanese ? "その名前の項目はありません。何もしません: 無い項目" : "No item has that name"},
      {L"/S", 1603, "/ITEM="},
  };
  for (const Refused& refused : refusals) {
    SCOPED_TRACE(Narrow(refused.arguments));
    const Run result = run(package, refused.arguments);
    EXPECT_EQ(result.exitCode, refused.exitCode);
    EXPECT_EQ(result.windows, none);
    EXPECT_TRUE(Holds(result.log, refused.reason)) << result.log;
    EXPECT_TRUE(Holds(result.log, std::to_string(refused.exitCode) + "\r\n")) << result.log;
    EXPECT_EQ(SnapshotOf("d:"), driveAtStart);
  }

  // The old files replaced, each step logged, the undo's path last.
  Run result = run(package, L"/S" + item);
  EXPECT_EQ(result.exitCode, 0) << result.log;
  EXPECT_EQ(result.windows, none);
  EXPECT_EQ(ReadText(oldFolder + "\\timer.cfg"), ReadText(example + "\\timer.cfg"));
  EXPECT_EQ(ReadText(oldFolder + "\\alarm.dat"), ReadText(example + "\\sound.dat"));
  EXPECT_EQ(ReadText(oldFolder + "\\" + kOldNameWithTrailBackslashes), ReadText(example + "\\timer.cfg"));
  for (const std::string& name : oldFiles)
    EXPECT_TRUE(Holds(result.log, (japanese ? "置換: " : "replaced: ") + oldFolder + "\\" + name)) << result.log;
  EXPECT_TRUE(Holds(result.log, kItemOfTwoPairs)) << result.log;
  const std::size_t undoAt = result.log.find("\\元に戻す.exe");
  ASSERT_NE(undoAt, std::string::npos) << result.log;
  const std::size_t undoStart = result.log.rfind(japanese ? "元に戻すには " : "To undo, start ", undoAt);
  ASSERT_NE(undoStart, std::string::npos) << result.log;
  const std::size_t pathStart = undoStart + (japanese ? std::strlen("元に戻すには ") : std::strlen("To undo, start "));
  const std::string undo = result.log.substr(pathStart, undoAt - pathStart + std::strlen("\\元に戻す.exe"));
  EXPECT_TRUE(FileExists(undo)) << undo;
  EXPECT_TRUE(Holds(result.log, "0\r\n")) << result.log;

  // Once more: everything is new already, nothing is written.
  const Snapshot driveNew = SnapshotOf("d:");
  result = run(package, L"/s" + item);
  EXPECT_EQ(result.exitCode, 0) << result.log;
  EXPECT_EQ(result.windows, none);
  EXPECT_TRUE(Holds(result.log, japanese ? "すべて最新の版です。" : "newest version already")) << result.log;
  EXPECT_EQ(SnapshotOf("d:"), driveNew);

  // The undo, silent too: every old file back, bytes and times.
  result = run(undo, L"/S");
  EXPECT_EQ(result.exitCode, 0) << result.log;
  EXPECT_EQ(result.windows, none);
  for (const std::string& name : oldFiles) EXPECT_EQ(ReadText(oldFolder + "\\" + name), "old " + name);
  EXPECT_EQ(SnapshotOf("d:"), driveAtStart);

  // By hand, closed at the item choice: cancelled.
  Program byHand(package, download);
  ASSERT_TRUE(byHand.Started());
  HWND choice = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", IDC_ITEM_COMBO);
  ASSERT_TRUE(choice);
  PostMessageW(choice, WM_CLOSE, 0, 0);
  EXPECT_EQ(byHand.WaitForExit(), 1602);
  EXPECT_EQ(SnapshotOf("d:"), driveAtStart);
}

// The package started, its one item (of that name) applied: the results list.
HWND ApplyTheOneItem(Program& package, const char* itemName) {
  EXPECT_TRUE(package.Started());
  HWND choice = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", IDC_ITEM_COMBO);
  if (!choice) return nullptr;
  EXPECT_EQ(ComboEntries(GetDlgItem(choice, IDC_ITEM_COMBO)), std::vector<std::string>{itemName});
  const std::wstring item = Wide(itemName);
  SendMessageW(GetDlgItem(choice, IDC_ITEM_COMBO), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(item.c_str()));
  Press(choice, IDC_ITEM_APPLY);
  if (!WaitUntilGone(choice)) return nullptr;
  return WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", 300);
}

// Each row's old path, new file and state (状態, the fifth column).
std::vector<std::vector<std::string>> Rows(HWND results) {
  HWND list = GetDlgItem(results, 300);
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < RowCount(list); ++row)
    rows.push_back({RemoteListViewCell(list, row, 0), RemoteListViewCell(list, row, 3), RemoteListViewCell(list, row, 4)});
  return rows;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// A package that knows the versions it replaces (versions_road.sh makes it
// with tarvelmond-build --old): 表計算.dll of another program on c:, met
// first by the walk, of the size of the known old version but not its
// bytes; the known old version on d:; the new file already on e:; ソート.cfg
// only as a version the package does not know. Run three times in one
// prefix: いいえ to the question replaces only the known old version; はい
// replaces the unknown ones; then everything is new and nothing is copied.
class RunVersionedPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(out_.empty() || new_.empty() || old_.empty()) << "run through versions_road.sh";
    for (const char* folder : {"c:\\ダウンロード", "c:\\別アプリ表", "d:\\ゲーム表", "e:\\ゲーム表", "d:\\ソフト"})
      MakeFolder(folder);
    ASSERT_TRUE(CopyTo(out_ + "\\package.exe", kPackage));
  }
  HWND Apply(Program& package) { return ApplyTheOneItem(package, "表とソートの更新"); }

  static constexpr char kPackage[] = "c:\\ダウンロード\\表計算更新.exe";
  const std::string out_ = Env("ROAD_OUT"), new_ = Env("ROAD_NEW"), old_ = Env("ROAD_OLD");
  const std::string other_ = "c:\\別アプリ表\\表計算.dll", known_ = "d:\\ゲーム表\\表計算.dll",
                    already_ = "e:\\ゲーム表\\表計算.dll", sorter_ = "d:\\ソフト\\ソート.cfg";
};

TEST_F(RunVersionedPackage, ReplacesOnlyTheKnownOldVersionThenFindsEverythingNew) {
  const std::string oldLib = ReadText(old_ + "\\表計算.dll"), newLib = ReadText(new_ + "\\表計算.dll"),
                    newSorter = ReadText(new_ + "\\ソート.cfg");
  ASSERT_FALSE(oldLib.empty() || newLib.empty() || newSorter.empty());
  const std::string otherBytes(oldLib.size(), 'x');  // hashed, as its size is known
  ASSERT_TRUE(WriteText(other_, otherBytes));
  ASSERT_TRUE(CopyTo(old_ + "\\表計算.dll", known_));
  ASSERT_TRUE(CopyTo(new_ + "\\表計算.dll", already_));
  ASSERT_TRUE(WriteText(sorter_, "someone else's sort order"));
  for (const std::string& path : {other_, already_, sorter_}) test_support::SetLastWriteUtc(path, 2020, 1, 2, 3, 4);
  const Snapshot otherBefore = SnapshotOf("c:\\別アプリ表"), alreadyBefore = SnapshotOf("e:\\ゲーム表"),
                 sorterBefore = SnapshotOf("d:\\ソフト");

  // 1. いいえ to the question: only the known old version is replaced.
  std::string backup;
  {
    Program package(kPackage, "c:\\ダウンロード");
    HWND results = Apply(package);
    ASSERT_TRUE(results);
    EXPECT_EQ(Rows(results), (std::vector<std::vector<std::string>>{{known_, "表計算.dll", "旧版"},
                                                                      {sorter_, "ソート.cfg", "不明"}}));
    const DWORD applier = ProcessOf(results);
    Press(results, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(AnswerBox(applier, "ファイル転送", IDNO),
              "次のファイルはこのパッケージが知らない版です。置き換えますか？\r\n\r\n" + sorter_);
    const std::string done = AnswerBox(applier, "交換作業");
    EXPECT_EQ(package.WaitForExit(), 0);
    const std::string first = "置き換えたファイル:\r\n" + known_ + "\r\n置き換えなかったファイル:\r\n" + sorter_ +
                              "\r\n元に戻すには ",
                      last = "\\元に戻す.exe を起動してください。";
    ASSERT_TRUE(done.size() > first.size() + last.size() && done.compare(0, first.size(), first) == 0 &&
                done.compare(done.size() - last.size(), last.size(), last) == 0)
        << done;
    backup = done.substr(first.size(), done.size() - first.size() - last.size());
  }
  EXPECT_EQ(ReadText(known_), newLib);
  EXPECT_EQ(ReadText(other_), otherBytes);
  EXPECT_EQ(SnapshotOf("c:\\別アプリ表"), otherBefore);  // bytes' size and time
  EXPECT_EQ(SnapshotOf("e:\\ゲーム表"), alreadyBefore);
  EXPECT_EQ(SnapshotOf("d:\\ソフト"), sorterBefore);
  EXPECT_EQ(ReadText(sorter_), "someone else's sort order");

  // 2. Run again: the known old version is now new; c:'s file is the first
  // match that is not, and はい replaces both unknown files.
  {
    Program package(kPackage, "c:\\ダウンロード");
    HWND results = Apply(package);
    ASSERT_TRUE(results);
    EXPECT_EQ(Rows(results), (std::vector<std::vector<std::string>>{{other_, "表計算.dll", "不明"},
                                                                      {sorter_, "ソート.cfg", "不明"}}));
    const DWORD applier = ProcessOf(results);
    Press(results, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(AnswerBox(applier, "ファイル転送", IDYES),
              "次のファイルはこのパッケージが知らない版です。置き換えますか？\r\n\r\n" + other_ + "\r\n" + sorter_);
    const std::string done = AnswerBox(applier, "交換作業");
    EXPECT_EQ(package.WaitForExit(), 0);
    const std::string allReplaced = "ファイルコピーが正常に終了しました。\r\n";
    EXPECT_EQ(done.compare(0, allReplaced.size(), allReplaced), 0) << done;
  }
  EXPECT_EQ(ReadText(other_), newLib);
  EXPECT_EQ(ReadText(sorter_), newSorter);

  // 3. Every match is the new file: said so, nothing copied, no backup.
  const std::string backupRoot(FolderOfPath(backup));
  const std::vector<std::string> backupsBefore = test_support::FolderNames(backupRoot);
  const Snapshot cBefore = SnapshotOf("c:\\別アプリ表"), dBefore = SnapshotOf("d:"), eBefore = SnapshotOf("e:");
  {
    Program package(kPackage, "c:\\ダウンロード");
    HWND results = Apply(package);
    ASSERT_TRUE(results);
    const auto rows = Rows(results);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "最新");
    EXPECT_EQ(rows[1], (std::vector<std::string>{sorter_, "ソート.cfg", "最新"}));
    const DWORD applier = ProcessOf(results);
    Press(results, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(AnswerBox(applier, "交換作業"), "すべて最新の版です。");
    EXPECT_EQ(package.WaitForExit(), 0);
  }
  EXPECT_EQ(test_support::FolderNames(backupRoot), backupsBefore);
  EXPECT_EQ(SnapshotOf("c:\\別アプリ表"), cBefore);
  EXPECT_EQ(SnapshotOf("d:"), dBefore);
  EXPECT_EQ(SnapshotOf("e:"), eBefore);
}

// A package that carries deltas in place of its new files (deltas_road.sh
// makes it with tarvelmond-build --old --delta): 表示能.dll and ソート表.dat
// as deltas from their version 1.0 alone, 予定表.txt whole. Each test runs in
// a fresh prefix.
class RunDeltaPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(out_.empty() || new_.empty() || old_.empty()) << "run through deltas_road.sh";
    for (const char* folder : {"c:\\ダウンロード", "d:\\予定表", "d:\\ソフト表"}) MakeFolder(folder);
    ASSERT_TRUE(CopyTo(out_ + "\\package.exe", kPackage));
  }
  static std::uint64_t WriteTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
  }
  static std::string TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::string folder = Narrow(temp);
    if (EndsWithBackslash(folder)) folder.pop_back();
    return folder;
  }

  static constexpr char kPackage[] = "c:\\ダウンロード\\表示能更新.exe";
  static constexpr char kItem[] = "表示能とソート表の更新";
  const std::string out_ = Env("ROAD_OUT"), new_ = Env("ROAD_NEW"), old_ = Env("ROAD_OLD");
  const std::string lib_ = "d:\\予定表\\表示能.dll", sorter_ = "d:\\ソフト表\\ソート表.dat", plan_ = "d:\\予定表\\予定表.txt";
};

// The two files of known old versions rebuilt from the deltas, the third
// copied whole (a version the package does not know: はい): each the new
// file byte for byte and time for time; then the undo brings every old file
// back, bytes and times, and the drive is as it was.
TEST_F(RunDeltaPackage, RebuildsEveryFileAsTheNewOneAndTheUndoBringsTheOldOnesBack) {
  ASSERT_TRUE(CopyTo(old_ + "\\予定表\\表示能.dll", lib_));
  ASSERT_TRUE(CopyTo(old_ + "\\ソフト表\\ソート表.dat", sorter_));
  ASSERT_TRUE(WriteText(plan_, "先月の予定表"));
  test_support::SetLastWriteUtc(plan_, 2021, 3, 4, 5, 6);
  struct Replaced {
    std::string path, name, oldBytes;
  };
  std::vector<Replaced> files = {{lib_, "表示能.dll", ""}, {sorter_, "ソート表.dat", ""}, {plan_, "予定表.txt", ""}};
  for (Replaced& file : files) {
    file.oldBytes = ReadText(file.path);
    const std::string newBytes = ReadText(new_ + "\\" + file.name);
    ASSERT_TRUE(newBytes.size() > 0 && newBytes != file.oldBytes) << file.name;
    // The new files' times are their own, set by the script to the 100 ns.
    ASSERT_NE(WriteTimeOf(new_ + "\\" + file.name), WriteTimeOf(file.path)) << file.name;
  }
  const std::string tempFolder = TempFolder();
  const Snapshot tempBefore = SnapshotOf(tempFolder);
  Snapshot driveBefore = SnapshotOf("d:");
  const Snapshot driveAtStart = driveBefore;

  std::string backup;
  {
    Program package(kPackage, "c:\\ダウンロード");
    HWND results = ApplyTheOneItem(package, kItem);
    ASSERT_TRUE(results);
    EXPECT_EQ(Rows(results), (std::vector<std::vector<std::string>>{
                                 {lib_, "表示能.dll", "旧版"}, {sorter_, "ソート表.dat", "旧版"}, {plan_, "予定表.txt", "不明"}}));
    const DWORD applier = ProcessOf(results);
    Press(results, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(AnswerBox(applier, "ファイル転送", IDYES),
              "次のファイルはこのパッケージが知らない版です。置き換えますか？\r\n\r\n" + plan_);
    const std::string done = AnswerBox(applier, "交換作業");
    EXPECT_EQ(package.WaitForExit(), 0);
    const std::string first = "ファイルコピーが正常に終了しました。\r\n元に戻すには ",
                      last = "\\元に戻す.exe を起動してください。";
    ASSERT_TRUE(done.size() > first.size() + last.size() && done.compare(0, first.size(), first) == 0 &&
                done.compare(done.size() - last.size(), last.size(), last) == 0)
        << done;
    backup = done.substr(first.size(), done.size() - first.size() - last.size());
  }
  Snapshot driveAfter = SnapshotOf("d:");
  for (const Replaced& file : files) {
    SCOPED_TRACE(file.name);
    EXPECT_TRUE(ReadText(file.path) == ReadText(new_ + "\\" + file.name));
    EXPECT_EQ(WriteTimeOf(file.path), WriteTimeOf(new_ + "\\" + file.name));
    EXPECT_NE(driveAfter[file.path], driveBefore[file.path]);
    driveAfter.erase(file.path);
    driveBefore.erase(file.path);
  }
  // Nothing else on the drive changed; no rebuilt or extracted file is left.
  EXPECT_EQ(driveAfter, driveBefore);
  EXPECT_EQ(SnapshotOf(tempFolder), tempBefore);

  Program undo(backup + "\\元に戻す.exe", backup);
  ASSERT_TRUE(undo.Started());
  HWND restore = WaitForTopWindow(0, "#32770", "元に戻す - Tarvelmond", IDC_RESTORE_START);
  ASSERT_TRUE(restore);
  const DWORD undoProcess = ProcessOf(restore);
  Press(restore, IDC_RESTORE_START);
  EXPECT_EQ(AnswerBox(undoProcess, "元に戻す"),
            "元に戻したファイル: 3\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0");
  EXPECT_EQ(AnswerBox(undoProcess, "元に戻す", IDNO), "バックアップのフォルダを削除しますか?\r\n" + backup);
  EXPECT_EQ(undo.WaitForExit(), 0);
  for (const Replaced& file : files) EXPECT_TRUE(ReadText(file.path) == file.oldBytes) << file.name;
  EXPECT_EQ(SnapshotOf("d:"), driveAtStart);
}

// Unattended (/S, and /FORCE for 予定表.txt, of no known old version): the
// same files rebuilt and copied, bytes and times, each logged; the undo,
// silent too, brings the old ones back.
TEST_F(RunDeltaPackage, RebuildsSilentlyAndTheSilentUndoBringsTheOldOnesBack) {
  ASSERT_TRUE(CopyTo(old_ + "\\予定表\\表示能.dll", lib_));
  ASSERT_TRUE(CopyTo(old_ + "\\ソフト表\\ソート表.dat", sorter_));
  ASSERT_TRUE(WriteText(plan_, "先月の予定表"));
  const Snapshot driveAtStart = SnapshotOf("d:");
  const auto run = [](const std::string& program, const std::wstring& arguments, std::string& log) {
    DeleteFileW(L"c:\\表の記録.log");
    Program started(program, "c:\\ダウンロード", arguments + L" /LOG=c:\\表の記録.log");
    std::vector<std::string> windows;
    const int exitCode = started.WaitWatchingWindows(windows);
    EXPECT_EQ(windows, std::vector<std::string>());
    log = ReadRunLog("c:\\表の記録.log");
    return exitCode;
  };
  std::string log;
  EXPECT_EQ(run(kPackage, L"/S /FORCE /ITEM=\"" + Wide(kItem) + L"\"", log), 0) << log;
  for (const std::string& path : {lib_, sorter_}) EXPECT_TRUE(Holds(log, "見つけた（旧版）: " + path + "\r\n")) << log;
  // 予定表.txt is of no known old version: replaced under /FORCE, never logged as an old one.
  EXPECT_TRUE(Holds(log, "見つけた（不明、置き換える）: " + plan_ + "\r\n")) << log;
  EXPECT_FALSE(Holds(log, "見つけた（旧版）: " + plan_ + "\r\n")) << log;
  const std::pair<std::string, std::string> replaced[] = {
      {lib_, "表示能.dll"}, {sorter_, "ソート表.dat"}, {plan_, "予定表.txt"}};
  for (const auto& [path, name] : replaced) {
    EXPECT_TRUE(Holds(log, "置換: " + path + "\r\n")) << log;
    EXPECT_TRUE(ReadText(path) == ReadText(new_ + "\\" + name)) << name;
    EXPECT_EQ(WriteTimeOf(path), WriteTimeOf(new_ + "\\" + name)) << name;
  }
  const std::size_t undoAt = log.find("\\元に戻す.exe");
  const std::size_t undoStart = log.rfind("元に戻すには ", undoAt);
  ASSERT_TRUE(undoAt != std::string::npos && undoStart != std::string::npos) << log;
  const std::size_t pathStart = undoStart + std::strlen("元に戻すには ");
  const std::string undo = log.substr(pathStart, undoAt - pathStart + std::strlen("\\元に戻す.exe"));
  EXPECT_EQ(run(undo, L"/S", log), 0) << log;
  EXPECT_EQ(SnapshotOf("d:"), driveAtStart);
}

// A version the package does not know of a pair that comes as deltas
// alone, beside the other two files already new: its state says that no
// delta fits it; the transfer asks nothing (no answer could replace it),
// changes nothing, makes no backup, and the closing box names the file and
// why it stays.
TEST_F(RunDeltaPackage, AnUnknownVersionOfAPairOfDeltasOnlyChangesNothingAndSaysWhy) {
  // Of the known old version's size, so it is hashed.
  const std::string known = ReadText(old_ + "\\予定表\\表示能.dll");
  ASSERT_GT(known.size(), 1000u);
  const std::string unknown(known.size(), 'u');
  ASSERT_TRUE(WriteText(lib_, unknown));
  test_support::SetLastWriteUtc(lib_, 2021, 3, 4, 5, 6);
  ASSERT_TRUE(CopyTo(new_ + "\\ソート表.dat", sorter_));
  ASSERT_TRUE(CopyTo(new_ + "\\予定表.txt", plan_));
  const std::string tempFolder = TempFolder();
  const Snapshot driveBefore = SnapshotOf("d:"), tempBefore = SnapshotOf(tempFolder),
                 downloadBefore = SnapshotOf("c:\\ダウンロード");
  {
    Program package(kPackage, "c:\\ダウンロード");
    HWND results = ApplyTheOneItem(package, kItem);
    ASSERT_TRUE(results);
    EXPECT_EQ(Rows(results), (std::vector<std::vector<std::string>>{{lib_, "表示能.dll", "不明（差分なし）"},
                                                                      {sorter_, "ソート表.dat", "最新"},
                                                                      {plan_, "予定表.txt", "最新"}}));
    const DWORD applier = ProcessOf(results);
    Press(results, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(AnswerBox(applier, "交換作業"), "すでに最新だったファイル:\r\n" + sorter_ + "\r\n" + plan_ +
                                                  "\r\n置き換えなかったファイル:\r\n" + lib_ +
                                                  " (この版に合う差分がありません)");
    EXPECT_EQ(package.WaitForExit(), 0);
  }
  EXPECT_TRUE(ReadText(lib_) == unknown);
  EXPECT_EQ(SnapshotOf("d:"), driveBefore);
  EXPECT_EQ(SnapshotOf(tempFolder), tempBefore);
  EXPECT_EQ(SnapshotOf("c:\\ダウンロード"), downloadBefore);

  // Unattended, with /FORCE or without: the file is left and logged as a
  // version the package does not know, never as an old one nor as new.
  for (const wchar_t* force : {L"", L" /FORCE"}) {
    SCOPED_TRACE(Narrow(force));
    DeleteFileW(L"c:\\表の記録.log");
    Program silent(kPackage, "c:\\ダウンロード",
                   L"/S /ITEM=\"" + Wide(kItem) + L"\"" + force + L" /LOG=c:\\表の記録.log");
    std::vector<std::string> windows;
    EXPECT_EQ(silent.WaitWatchingWindows(windows), 0);
    EXPECT_EQ(windows, std::vector<std::string>());
    const std::string log = ReadRunLog("c:\\表の記録.log");
    EXPECT_TRUE(Holds(log, "見つけた（不明、置き換えない）: " + lib_ + "\r\n")) << log;
    EXPECT_TRUE(Holds(log, "見つけた（最新）: " + sorter_ + "\r\n")) << log;
    EXPECT_FALSE(Holds(log, "見つけた（旧版）")) << log;
    EXPECT_FALSE(Holds(log, "すべて最新の版です。")) << log;
    EXPECT_TRUE(ReadText(lib_) == unknown);
    EXPECT_EQ(SnapshotOf("d:"), driveBefore);
  }
}
}  // namespace

namespace {

// The stub's progress window lasts only while it extracts: a package with a
// large file keeps it up long enough for its picture. Made with the library
// itself, as the build commands call it.
TEST(PackageScreenshots, ProgressWindow) {
  const std::string picture = harness::ScreenshotPath("package-progress.png");
  if (picture.empty()) GTEST_SKIP() << "SCREENSHOT_DIR is not set";
  const std::string start = Env("ROAD_START");
  HMODULE dll = LoadLibraryW(Wide(start + "\\UNLHA32.DLL").c_str());
  ASSERT_TRUE(dll);
  using UnlhaFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
  const auto unlha = reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(GetProcAddress(dll, "Unlha")));
  ASSERT_TRUE(unlha);
  const std::string folder = "c:\\大きな予定";
  MakeFolder(folder);
  // Bytes that do not compress, so the library stores them and the stub
  // only copies: its time is the disk's.
  std::string large(64u << 20, '\0');
  std::uint32_t state = 2463534242u;
  for (char& byte : large) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state);
  }
  WriteText(folder + "\\大きな表.dat", large);
  large.clear();
  WriteText(folder + "\\$",
             "$Command=Tarvelmond.exe\r\n$WindowTitle=Preparing...\r\n$InstallTitle=Extract Directory\r\n"
             "$InstallDir=\r\n$Flag=31\r\n");
  std::vector<char> report(16384);
  for (const std::string& file : {folder + "\\大きな表.dat", start + "\\Tarvelmond.exe", start + "\\Tarvelmond.txt",
                                  folder + "\\$"}) {
    const std::string line = "a \"" + folder + "\\large\" \"" + file + "\"";
    ASSERT_EQ(unlha(nullptr, line.c_str(), report.data(), 16384), 0) << report.data();
  }
  const std::string convert = "s -gw4 \"" + folder + "\\large.lzh\"";
  ASSERT_EQ(unlha(nullptr, convert.c_str(), report.data(), 16384), 0) << report.data();

  Program package(folder + "\\large.exe", folder);
  ASSERT_TRUE(package.Started());
  HWND progress = nullptr;
  for (int waited = 0; !progress && waited < 30000; waited += 5) {
    WindowQuery query{package.Id(), nullptr, "Preparing...", 0, nullptr};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&query));
    progress = query.found;
    Sleep(5);
  }
  ASSERT_TRUE(progress);
  Sleep(150);  // its first paint
  EXPECT_TRUE(harness::SaveScreenshotPng(progress, picture.c_str()));
  HWND choice = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", IDC_ITEM_COMBO);
  ASSERT_TRUE(choice);
  Press(choice, IDC_ITEM_QUIT);
  EXPECT_EQ(package.WaitForExit(), 1602);  // cancelled at the item choice, passed on by the stub
}

}  // namespace
