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
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "applier/win32/resources/resource_ids.h"
#include "common/path_text.h"
#include "tests/harness/harness.h"
#include "tests/support/win32/test_files.h"

using test_support::FileExists;
using test_support::ReadText;
using test_support::WriteText;

namespace {

std::string Env(const char* name) {
  char value[1024] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? value : "";
}

// Every file below a folder with its size and last-write time: what "nothing
// else changed" is checked against.
using Snapshot = std::map<std::string, std::string>;
void AddToSnapshot(const std::string& folder, Snapshot& snapshot) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      snapshot[path + "\\"] = "folder";
      AddToSnapshot(path, snapshot);
    } else {
      snapshot[path] = std::to_string(data.nFileSizeLow) + " " + std::to_string(data.ftLastWriteTime.dwLowDateTime) +
                       " " + std::to_string(data.ftLastWriteTime.dwHighDateTime);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}
Snapshot SnapshotOf(const std::string& folder) {
  Snapshot snapshot;
  AddToSnapshot(folder, snapshot);
  return snapshot;
}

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
  char className[64] = {}, caption[256] = {};
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, caption, sizeof caption);
  if (query->className && std::string(className) != query->className) return TRUE;
  if (query->caption && std::string(caption) != query->caption) return TRUE;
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
      SendMessageTimeoutA(query.found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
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
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The message box of that caption: its text, then `button` pressed.
std::string AnswerBox(DWORD process, const char* caption, int button = IDOK) {
  HWND box = WaitForTopWindow(process, "#32770", caption, 0xFFFF);
  if (!box) return "<no box>";
  const std::string text = harness::DialogItemText(box, 0xFFFF);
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
  SendMessageA(GetDlgItem(dialog, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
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
  LVITEMA item = {};
  item.iSubItem = column;
  item.cchTextMax = 256;
  item.pszText = remote + 1024;
  WriteProcessMemory(handle, remote, &item, sizeof item, nullptr);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &ignored);
  char text[257] = {};
  ReadProcessMemory(handle, remote + 1024, text, 256, nullptr);
  VirtualFreeEx(handle, remote, 0, MEM_RELEASE);
  CloseHandle(handle);
  return text;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// A program started in a folder, as Explorer starts it.
class Program {
 public:
  Program(const std::string& exe, const std::string& folder) {
    SHELLEXECUTEINFOA start = {};
    start.cbSize = sizeof start;
    start.fMask = SEE_MASK_NOCLOSEPROCESS;
    start.lpFile = exe.c_str();
    start.lpDirectory = folder.c_str();
    start.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&start)) process_ = start.hProcess;
  }
  ~Program() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
    CloseHandle(process_);
  }
  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return process_ ? GetProcessId(process_) : 0; }
  // Exit code, or -1 when it did not end within 120 s.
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

class MakePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(start_.empty() || out_.empty()) << "run through package_road.sh";
    CreateDirectoryA(kOutFolder, nullptr);
  }
  // The tool started in its start folder, its example project open.
  HWND StartTool(Program& tool) {
    EXPECT_TRUE(tool.Started());
    HWND main = WaitForTopWindow(tool.Id(), "Main Window", "SetTarvelmond Ver1.00");
    EXPECT_TRUE(main);
    if (main) {
      EXPECT_EQ(RowCount(GetDlgItem(main, 300)), 3);
    }
    return main;
  }
  // Exit without saving the example.
  void CloseTool(Program& tool, HWND main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(AnswerBox(tool.Id(), "終了", IDNO), "ファイルを保存しますか？");
    EXPECT_EQ(tool.WaitForExit(), 0);
  }

  const std::string start_ = Env("ROAD_START");
  const std::string out_ = Env("ROAD_OUT");
};

// "ALL作成(&A)" with the save dialog answered on a fixed drive: the package
// is there, the intermediate archive is not. The author's temporary folder
// is one the user's machine does not have: the package carries it and must
// extract into the user's own all the same (RunPackage below).
TEST_F(MakePackage, CreateAllMakesTheExecutable) {
  const char authorTemp[] = "c:\\author-temp\\";
  CreateDirectoryA(authorTemp, nullptr);
  SetEnvironmentVariableA("TMP", authorTemp);
  SetEnvironmentVariableA("TEMP", authorTemp);
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  ASSERT_TRUE(main);
  PostMessageA(main, WM_COMMAND, 37833, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", std::string(kOutFolder) + "\\タイマー更新",
                               "package-save-dialog.png"));
  EXPECT_EQ(AnswerBox(tool.Id(), "実行ファイル作成"), "実行ファイル作成出来ました。");
  const std::string package = std::string(kOutFolder) + "\\タイマー更新.exe";
  ASSERT_TRUE(FileExists(package));
  EXPECT_FALSE(FileExists(std::string(kOutFolder) + "\\タイマー更新.lzh"));
  EXPECT_TRUE(FileExists(start_ + "\\Tarvelmond.txt"));
  EXPECT_NE(ReadText(start_ + "\\$").find(std::string("\r\n$InstallDir=") + authorTemp + "\r\n"), std::string::npos);
  ASSERT_TRUE(CopyFileA(package.c_str(), (out_ + "\\package.exe").c_str(), FALSE));
  CloseTool(tool, main);
}

// "圧縮(&L)", then "自動起動設定(&S)" choosing the archive it made.
TEST_F(MakePackage, CompressThenAutoStart) {
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  ASSERT_TRUE(main);
  const std::string archive = std::string(kOutFolder) + "\\二段階.lzh";
  PostMessageA(main, WM_COMMAND, 37834, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "圧縮ファイル名", archive));
  EXPECT_EQ(AnswerBox(tool.Id(), "圧縮ファイル作成"), "圧縮ファイル作成出来ました。");
  ASSERT_TRUE(FileExists(archive));
  PostMessageA(main, WM_COMMAND, 37835, 0);
  ASSERT_TRUE(AnswerFileDialog(tool.Id(), "自己解答する圧縮ファイル", archive));
  EXPECT_EQ(AnswerBox(tool.Id(), "自己解凍ファイル作成"), "自己解凍ファイル作成出来ました。");
  const std::string package = std::string(kOutFolder) + "\\二段階.exe";
  ASSERT_TRUE(FileExists(package));
  EXPECT_TRUE(FileExists(archive));  // nothing is deleted after a chosen convert
  ASSERT_TRUE(CopyFileA(package.c_str(), (out_ + "\\two-step.exe").c_str(), FALSE));
  CloseTool(tool, main);
}

// A listed file deleted before the build: a message names it, the save
// dialog never comes, no completion and no package.
TEST_F(MakePackage, ADeletedListedFileStopsTheBuild) {
  const std::string listed = start_ + "\\new\\timer.cfg", aside = start_ + "\\timer.cfg.aside";
  ASSERT_TRUE(MoveFileA(listed.c_str(), aside.c_str()));
  const Snapshot before = SnapshotOf(kOutFolder);
  Program tool(start_ + "\\SetTarvelmond.exe", start_);
  HWND main = StartTool(tool);
  if (main) {
    PostMessageA(main, WM_COMMAND, 37833, 0);
    const std::string message = AnswerBox(tool.Id(), "ファイル一覧の確認");
    EXPECT_NE(message.find(listed), std::string::npos) << message;
    // Neither the save dialog nor a completion follows.
    HWND next = WaitForTopWindow(tool.Id(), "#32770", nullptr, 0, 3000);
    EXPECT_EQ(next ? harness::WindowText(next) : "", "");
    CloseTool(tool, main);
  }
  MoveFileA(aside.c_str(), listed.c_str());
  EXPECT_EQ(SnapshotOf(kOutFolder), before);
}

// The package run on the user's machine (a fresh prefix): the old files on
// a fixed drive get the new bytes and nothing else changes.
TEST(RunPackage, ReplacesTheOldFilesAndLeavesNothingBehind) {
  const std::string out = Env("ROAD_OUT"), example = Env("ROAD_EXAMPLE");
  ASSERT_FALSE(out.empty() || example.empty()) << "run through package_road.sh";
  ASSERT_TRUE(FileExists(example + "\\timer.cfg") && FileExists(example + "\\sound.dat")) << example;
  const std::string oldFolder = "d:\\タイマー";
  CreateDirectoryA(oldFolder.c_str(), nullptr);
  WriteText(oldFolder + "\\説明書.txt", "old manual");
  WriteText(oldFolder + "\\timer.cfg", "old settings");
  WriteText(oldFolder + "\\alarm.dat", "old sound");
  const std::string download = "c:\\ダウンロード";
  CreateDirectoryA(download.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA((out + "\\package.exe").c_str(), (download + "\\タイマー更新.exe").c_str(), FALSE));
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::string tempFolder = temp;
  if (EndsWithBackslash(tempFolder)) tempFolder.pop_back();
  const Snapshot tempBefore = SnapshotOf(tempFolder), downloadBefore = SnapshotOf(download);
  Snapshot driveBefore = SnapshotOf("d:");
  const Snapshot driveAtStart = driveBefore;

  Program package(download + "\\タイマー更新.exe", download);
  ASSERT_TRUE(package.Started());
  HWND choice = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", IDC_ITEM_COMBO);
  ASSERT_TRUE(choice);
  SetDlgItemTextA(choice, IDC_ITEM_COMBO, kItemOfTwoPairs);
  Press(choice, IDC_ITEM_APPLY);
  ASSERT_TRUE(WaitUntilGone(choice));
  HWND results = WaitForTopWindow(0, "#32770", "Tarvelmond Dialog", 300);  // the results list
  ASSERT_TRUE(results);
  // The package lies extracted in a new folder of the temporary folder.
  std::vector<std::string> extracted;
  for (const auto& entry : SnapshotOf(tempFolder))
    if (!tempBefore.count(entry.first)) extracted.push_back(std::string(NameOfPath(entry.first)));
  std::sort(extracted.begin(), extracted.end());
  EXPECT_EQ(extracted, (std::vector<std::string>{"", "Tarvelmond.exe", "Tarvelmond.txt", "sound.dat",
                                                 "timer.cfg", "タイマー説明書.txt"}));
  HWND list = GetDlgItem(results, 300);
  ASSERT_EQ(RowCount(list), 2);
  EXPECT_EQ(RemoteListViewCell(list, 0, 0), oldFolder + "\\timer.cfg");
  EXPECT_EQ(RemoteListViewCell(list, 0, 3), "timer.cfg");
  EXPECT_EQ(RemoteListViewCell(list, 1, 0), oldFolder + "\\alarm.dat");
  EXPECT_EQ(RemoteListViewCell(list, 1, 3), "sound.dat");
  TakePicture(results, "package-results.png");
  DWORD applier = 0;
  GetWindowThreadProcessId(results, &applier);
  Press(results, IDC_RESULTS_TRANSFER);
  // The closing box names the backup's 元に戻す.exe on its second line.
  const std::string done = AnswerBox(applier, "交換作業");
  EXPECT_EQ(package.WaitForExit(), 0);
  const std::string first = "ファイルコピーが正常に終了しました。\r\n元に戻すには ", last = "\\元に戻す.exe を起動してください。";
  ASSERT_TRUE(done.size() > first.size() + last.size() && done.compare(0, first.size(), first) == 0 &&
              done.compare(done.size() - last.size(), last.size(), last) == 0)
      << done;
  const std::string backup = done.substr(first.size(), done.size() - first.size() - last.size());

  EXPECT_EQ(ReadText(oldFolder + "\\timer.cfg"), ReadText(example + "\\timer.cfg"));
  EXPECT_EQ(ReadText(oldFolder + "\\alarm.dat"), ReadText(example + "\\sound.dat"));
  EXPECT_EQ(ReadText(oldFolder + "\\説明書.txt"), "old manual");  // the other item's
  // Only the two replaced files differ on the drive; the extraction folder
  // is gone from the temporary folder; the download is as it was.
  Snapshot driveAfter = SnapshotOf("d:");
  for (const char* replaced : {"\\timer.cfg", "\\alarm.dat"}) {
    const std::string path = "d:\\タイマー" + std::string(replaced);
    EXPECT_NE(driveAfter[path], driveBefore[path]) << path;
    driveAfter.erase(path);
    driveBefore.erase(path);
  }
  EXPECT_EQ(driveAfter, driveBefore);
  EXPECT_EQ(SnapshotOf(tempFolder), tempBefore);
  EXPECT_EQ(SnapshotOf(download), downloadBefore);

  // The undo from the backup folder brings back both old files, their
  // bytes and their times.
  Program undo(backup + "\\元に戻す.exe", backup);
  ASSERT_TRUE(undo.Started());
  HWND restore = WaitForTopWindow(0, "#32770", "元に戻す - Tarvelmond", IDC_RESTORE_START);
  ASSERT_TRUE(restore);
  DWORD undoProcess = 0;
  GetWindowThreadProcessId(restore, &undoProcess);
  Press(restore, IDC_RESTORE_START);
  EXPECT_EQ(AnswerBox(undoProcess, "元に戻す"),
            "元に戻したファイル: 2\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0");
  EXPECT_EQ(AnswerBox(undoProcess, "元に戻す", IDNO), "バックアップのフォルダを削除しますか?\r\n" + backup);
  EXPECT_EQ(undo.WaitForExit(), 0);
  EXPECT_EQ(ReadText(oldFolder + "\\timer.cfg"), "old settings");
  EXPECT_EQ(ReadText(oldFolder + "\\alarm.dat"), "old sound");
  EXPECT_EQ(SnapshotOf("d:"), driveAtStart);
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
  HMODULE dll = LoadLibraryA((start + "\\UNLHA32.DLL").c_str());
  ASSERT_TRUE(dll);
  using UnlhaFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
  const auto unlha = reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(GetProcAddress(dll, "Unlha")));
  ASSERT_TRUE(unlha);
  const std::string folder = "c:\\大きな予定";
  CreateDirectoryA(folder.c_str(), nullptr);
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
  EXPECT_EQ(package.WaitForExit(), 0);
}

}  // namespace
