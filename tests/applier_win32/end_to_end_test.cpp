// The real Tarvelmond.exe, started in a prepared start folder and driven
// through its windows from this process.
#include <windows.h>

#include <gtest/gtest.h>

#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"
#include "common/win32/wide_text.h"

using namespace applier_test;

namespace {

// Runs the built program as a separate process and judges it by its windows, its exit code and the
// files it leaves. A typical test places old files on d:, extracts a package into the start
// folder, starts the program, answers its dialogs with posted commands and reads the files only
// after the process has ended. The item choice and the results dialog share one caption, so a test
// lets the first disappear before it waits for the second. The two tests marked DISABLED need a
// prepared environment, and the one for another code page uses wide helpers of its own.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  // A folder that cannot be listed gives an empty result, which still fails the comparisons with a
  // list of one name.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

// GoogleTest builds a new fixture for each test, so folders and old names are fresh each time. The
// names have to be unique because the program searches whole drives: a leftover file of the same
// name elsewhere could be found instead.
class EndToEnd : public ::testing::Test {
 protected:
  // Items A and B both replace the first old file, A with x.dll and B with z.dll. The content
  // found there afterwards thus tells which item was applied.
  std::string Description() {
    return "TIT=Package\r\nCM1=c1\r\nCM2=c2\r\nCRA=maker\r\n"
           "NAM=A\r\nMOT=" + oldOne_ + "\r\nNEW=x.dll\r\nFEND\r\nMOT=" + oldTwo_ + "\r\nNEW=y.dll\r\nFEND\r\nNEND\r\n"
           "NAM=B\r\nMOT=" + oldOne_ + "\r\nNEW=z.dll\r\nFEND\r\nNEND\r\n";
  }
  void PlaceOldFiles() {
    WriteText(onD_.File("app\\" + oldOne_), "old");
    WriteText(onD_.File("app\\" + oldTwo_), "old");
  }
  // Item choice, then the results dialog of item A.
  HWND ChooseFirstItem(ApplierProcess& applier) {
    HWND choice = applier.WaitForWindow("Tarvelmond Dialog");
    EXPECT_TRUE(choice && GetDlgItem(choice, IDC_ITEM_COMBO));
    if (!choice) return nullptr;
    applier.PostCommand(choice, IDC_ITEM_APPLY);
    // Needed before the next wait: the results dialog has the same caption, so WaitForWindow could
    // otherwise return the dialog that is just closing.
    EXPECT_TRUE(applier.WaitUntilGone(choice));
    HWND results = applier.WaitForWindow("Tarvelmond Dialog");
    EXPECT_TRUE(results && GetDlgItem(results, IDC_RESULTS_CORRECT));
    return results;
  }

  DriveFolder start_{"c:\\"};
  DriveFolder onD_{"d:\\"};
  const std::string oldOne_ = Unique("e2e1"), oldTwo_ = Unique("e2e2");
};

}  // namespace

TEST_F(EndToEnd, WithoutADescriptionOnlyTheBoxIsShown) {
  ExtractPackage(start_.Path(), "", {"x.dll"});
  ApplierProcess applier(TarvelmondExePath(), start_.Path());
  EXPECT_EQ(applier.AnswerMessageBox("Tarvelmond"), "設定ファイルがありませんでの終了します。");
  EXPECT_EQ(applier.WaitForExit(), 1603);
  EXPECT_TRUE(FileExists(start_.File("x.dll")));
  EXPECT_TRUE(FileExists(start_.File("Tarvelmond.exe")));
}

TEST_F(EndToEnd, TransfersTheChosenItemAndCleansUp) {
  PlaceOldFiles();
  ExtractPackage(start_.Path(), Description(), {"x.dll", "y.dll", "z.dll"});
  ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
  HWND results = ChooseFirstItem(applier);
  ASSERT_TRUE(results);
  applier.PostCommand(results, IDC_RESULTS_TRANSFER);
  // Only the first line is compared, as more text follows it in the box.
  EXPECT_EQ(LineOf(applier.AnswerMessageBox("交換作業"), 0), "ファイルコピーが正常に終了しました。");
  // Waiting for the end comes before the file checks, because the package is removed on the way
  // out.
  EXPECT_EQ(applier.WaitForExit(), 0);
  // ExtractPackage writes "new " and the file's name into each new file, so this shows that
  // x.dll's content arrived under the old file's name.
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldOne_)), "new x.dll");
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldTwo_)), "new y.dll");
  // Every item's new files and the description are gone; the program stays.
  EXPECT_EQ(FilesIn(start_.Path()), std::vector<std::string>{"Tarvelmond.exe"});
}

TEST_F(EndToEnd, AFailedRowStillEndsWithTheCleanUp) {
  WriteText(onD_.File("app\\" + oldOne_), "old");  // the second old file exists nowhere
  ExtractPackage(start_.Path(), Description(), {"x.dll", "y.dll", "z.dll"});
  ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
  HWND choice = applier.WaitForWindow("Tarvelmond Dialog");
  ASSERT_TRUE(choice);
  applier.PostCommand(choice, IDC_ITEM_APPLY);
  EXPECT_EQ(applier.AnswerMessageBox("ファイル検索"), "転送先のファイルが見つかりませんでした。");
  HWND results = applier.WaitForWindow("Tarvelmond Dialog");
  ASSERT_TRUE(results);
  applier.PostCommand(results, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(applier.AnswerMessageBox("ファイル転送"), "ファイル転送に失敗しました");
  // Then the closing box says what was replaced and what was not found.
  const std::string closing = applier.AnswerMessageBox("交換作業");
  EXPECT_EQ(LineOf(closing, 0), "置き換えたファイル:");
  EXPECT_EQ(LineOf(closing, 1), onD_.File("app\\" + oldOne_));
  EXPECT_EQ(LineOf(closing, 2), "見つからなかったファイル:");
  EXPECT_EQ(LineOf(closing, 3), oldTwo_);
  // A row not replaced: the run failed.
  EXPECT_EQ(applier.WaitForExit(), 1603);
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldOne_)), "new x.dll");
  EXPECT_EQ(FilesIn(start_.Path()), std::vector<std::string>{"Tarvelmond.exe"});
}

TEST_F(EndToEnd, CancelThenQuitCopiesNothingAndCleansUp) {
  PlaceOldFiles();
  ExtractPackage(start_.Path(), Description(), {"x.dll", "y.dll", "z.dll"});
  ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
  HWND results = ChooseFirstItem(applier);
  ASSERT_TRUE(results);
  applier.PostCommand(results, IDC_RESULTS_CANCEL);
  ASSERT_TRUE(applier.WaitUntilGone(results));
  HWND choice = applier.WaitForWindow("Tarvelmond Dialog");
  ASSERT_TRUE(choice && GetDlgItem(choice, IDC_ITEM_COMBO));
  applier.PostCommand(choice, IDC_ITEM_QUIT);
  EXPECT_EQ(applier.WaitForExit(), 1602);
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldOne_)), "old");
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldTwo_)), "old");
  EXPECT_EQ(FilesIn(start_.Path()), std::vector<std::string>{"Tarvelmond.exe"});
}

TEST_F(EndToEnd, RunsInADriveRoot) {
  // e: is an empty fixed drive of the test prefix.
  PlaceOldFiles();
  // Given without a backslash because a separator is added when file names are joined on, as
  // FilesIn does below: "e:" becomes "e:\*". The process gets "e:\" instead, since "e:" alone
  // would mean the current folder of that drive.
  ExtractPackage("e:", Description(), {"x.dll", "y.dll", "z.dll"});
  ApplierProcess applier("e:\\Tarvelmond.exe", "e:\\");
  HWND results = ChooseFirstItem(applier);
  ASSERT_TRUE(results);
  applier.PostCommand(results, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(LineOf(applier.AnswerMessageBox("交換作業"), 0), "ファイルコピーが正常に終了しました。");
  EXPECT_EQ(applier.WaitForExit(), 0);
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldOne_)), "new x.dll");
  EXPECT_EQ(FilesIn("e:"), std::vector<std::string>{"Tarvelmond.exe"});
  // No DriveFolder stands for this root, so the program file is removed by hand to leave e: empty
  // for the next run.
  DeleteFileA("e:\\Tarvelmond.exe");
}

TEST_F(EndToEnd, OldNamesAndAStartFolderWithTrailByte5C) {
  // 表, ソ and 能 end in byte 0x5C. The package lies in a folder named 表 on
  // c:, which the walk reaches before d:, and carries a new file under the
  // old file's own name.
  const std::string same = Unique("表"), other = Unique("ソフト"), cased = Unique("ａ能");
  WriteText(onD_.File("app\\" + same), "old");
  WriteText(onD_.File("app\\" + other), "old");
  WriteText(onD_.File("app\\" + cased), "old");
  const std::string folder = start_.File("表");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string description = "TIT=Package\r\nCM1=\r\nCM2=\r\nCRA=\r\nNAM=A\r\nMOT=" + same + "\r\nNEW=" + same +
                                  "\r\nFEND\r\nMOT=" + other + "\r\nNEW=y.dll\r\nFEND\r\nMOT=" + Unique("Ａ能") +
                                  "\r\nNEW=z.dll\r\nFEND\r\nNEND\r\n";
  ExtractPackage(folder, description, {same, "y.dll", "z.dll"});
  ApplierProcess applier(folder + "\\Tarvelmond.exe", folder);
  HWND results = ChooseFirstItem(applier);
  ASSERT_TRUE(results);
  applier.PostCommand(results, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(LineOf(applier.AnswerMessageBox("交換作業"), 0), "ファイルコピーが正常に終了しました。");
  EXPECT_EQ(applier.WaitForExit(), 0);
  // Were the package's own file on c: taken for the old one, the file on d: would still hold
  // "old".
  EXPECT_EQ(ReadText(onD_.File("app\\" + same)), "new " + same);
  EXPECT_EQ(ReadText(onD_.File("app\\" + other)), "new y.dll");
  EXPECT_EQ(ReadText(onD_.File("app\\" + cased)), "new z.dll");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Tarvelmond.exe"});
}

namespace {

// Whether a window of another process answers as Windows' test for a hung
// window asks it to.
bool Answers(HWND window) {
  DWORD_PTR ignored = 0;
  // WM_NULL does nothing, but it is answered only when the window's thread handles messages. The
  // send gives 0 after one second or at once for a hung thread; IsHungAppWindow adds Windows' own
  // verdict.
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0 &&
         !IsHungAppWindow(window);
}

}  // namespace

// Needs a tree whose walk takes many seconds, which only the host makes fast
// enough: tests/applier_win32/prefix_runs.sh long-search makes it on d: and runs this.
TEST_F(EndToEnd, DISABLED_TheNoticeAnswersDuringALongSearchAndClosingItStopsTheSearch) {
  char tree[MAX_PATH] = {};
  ASSERT_TRUE(GetEnvironmentVariableA("TVM_LONG_SEARCH_TREE", tree, sizeof tree)) << "no tree given";
  ASSERT_EQ(GetFileAttributesA(tree), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY)) << tree;
  // One old file beside the large tree, the other nowhere: the walk would
  // go through all of it.
  PlaceOldFiles();
  struct Case {
    const char* how;
    UINT message;
    WPARAM wParam;
  } cases[] = {
      {"close box", WM_SYSCOMMAND, SC_CLOSE},
      {"Esc", WM_KEYDOWN, VK_ESCAPE},
  };
  for (const Case& c : cases) {
    DeleteFileA(onD_.File("app\\" + oldTwo_).c_str());
    ExtractPackage(start_.Path(), Description(), {"x.dll", "y.dll", "z.dll"});
    ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
    HWND choice = applier.WaitForWindow("Tarvelmond Dialog");
    ASSERT_TRUE(choice) << c.how;
    applier.PostCommand(choice, IDC_ITEM_APPLY);
    HWND notice = applier.WaitForWindow("ファイル検索中", "#32770");
    ASSERT_TRUE(notice) << c.how;
    // Checked over more than Windows' five seconds without a message read.
    for (int check = 0; check < 7; ++check) {
      if (check) Sleep(1000);
      ASSERT_TRUE(IsWindowVisible(notice)) << c.how << ": the walk ended at check " << check << "; a larger tree is needed";
      EXPECT_TRUE(Answers(notice)) << c.how << " check " << check;
    }
    PostMessageA(notice, c.message, c.wParam, 0);
    EXPECT_TRUE(applier.WaitUntilGone(notice)) << c.how;
    HWND back = applier.WaitForWindow("Tarvelmond Dialog");
    ASSERT_TRUE(back) << c.how;
    EXPECT_TRUE(GetDlgItem(back, IDC_ITEM_COMBO)) << c.how << ": the item choice, not the results";
    applier.PostCommand(back, IDC_ITEM_QUIT);
    EXPECT_EQ(applier.WaitForExit(), 1602) << c.how;
    // Nothing was copied, no temporary file was left, the package is gone.
    EXPECT_EQ(FilesIn(onD_.File("app")), std::vector<std::string>{oldOne_}) << c.how;
    EXPECT_EQ(ReadText(onD_.File("app\\" + oldOne_)), "old") << c.how;
    EXPECT_EQ(FilesIn(start_.Path()), std::vector<std::string>{"Tarvelmond.exe"}) << c.how;
  }
}

namespace {

// For a run under another system code page: every name and text through
// the wide calls, converted from the code page 932 bytes of this source.
std::wstring Wide(const std::string& cp932) {
  const std::wstring wide = WideString(cp932);
  EXPECT_TRUE(cp932.empty() || !wide.empty()) << cp932;
  return wide;
}

bool WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  // A short write counts as failure too, so a true result means the whole text is in the file.
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
  CloseHandle(file);
  return ok;
}

std::string ReadWide(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The marker keeps a missing file apart from an empty one in a failed comparison. At most 256
  // bytes are read, enough for the few letters the test writes.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char bytes[256];
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  return std::string(bytes, got);
}

std::vector<std::wstring> WideFilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  DWORD_PTR ignored = 0;
  // GetWindowText does not fetch the text of a control in another process, so WM_GETTEXT is sent
  // and Windows carries the buffer across. The size includes the terminating zero. After a timeout
  // the text stays empty, and the caller's comparison fails instead of the test hanging.
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &ignored);
  return text;
}

// Passed by address through the parameter of EnumWindows: process and caption go in, the window
// comes out, and stays nullptr when none matches.
struct WindowSearch {
  DWORD process;
  std::wstring caption;
  HWND found;
};

// TRUE means go on to the next window and FALSE ends the enumeration at the first match. For a
// top-level window of another process GetWindowTextW reads the stored caption without sending a
// message, so a busy program does not hold up the search.
BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process || !IsWindowVisible(window)) return TRUE;
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  if (search.caption != caption) return TRUE;
  search.found = window;
  return FALSE;
}

// A visible top-level window of the process with that caption, waited for.
HWND WaitForWideWindow(const PROCESS_INFORMATION& process, const std::wstring& caption) {
  for (int waited = 0; waited < 60000; waited += 50) {
    WindowSearch search{process.dwProcessId, caption, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      DWORD_PTR ignored = 0;
      // Lets the window's thread answer once before the caller touches the dialog, for up to five
      // seconds. The result is ignored: a window that is slow to answer is still returned.
      SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
      return search.found;
    }
    // Doubles as the 50 ms pause between attempts and as the check that the process still runs. If
    // it has ended, no window can come any more and the wait is cut short.
    if (WaitForSingleObject(process.hProcess, 50) != WAIT_TIMEOUT) return nullptr;
  }
  return nullptr;
}

void PostButton(HWND window, int id) {
  // Carries the same parts as a real click: identifier, BN_CLICKED and the button's handle.
  // Posting returns at once, even when the click opens a message box that stays up until it is
  // answered.
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

}  // namespace

// Runs where the system's code page is not 932 (tests/applier_win32/prefix_runs.sh other-locale).
// The program's texts are those of the user's language (English there),
// the data's Japanese names shown as they are.
TEST(OtherLocale, DISABLED_FindsAndReplacesAJapaneseNamedFileInTheUsersLanguage) {
  ASSERT_NE(GetACP(), 932u) << "this run is meant for another system code page";
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  const std::wstring id = std::to_wstring(GetCurrentProcessId());
  // 表 and ソ end in byte 0x5C; the folders are named in Japanese.
  const std::wstring startRoot = L"c:\\tvm_locale_" + id, oldRoot = L"d:\\tvm_locale_" + id;
  const std::wstring start = startRoot + L"\\" + Wide("タイマー"), oldFolder = oldRoot + L"\\" + Wide("アプリ");
  for (const std::wstring& folder : {startRoot, start, oldRoot, oldFolder})
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
  const std::string oldName = "表示ソ.dll", newName = "新表.dll", item = "本体の更新";
  ASSERT_TRUE(WriteWide(oldFolder + L"\\" + Wide(oldName), "old"));
  ASSERT_TRUE(WriteWide(start + L"\\" + Wide(newName), "new"));
  ASSERT_TRUE(WriteWide(start + L"\\Tarvelmond.txt", "TIT=更新パック\r\nCM1=説明です\r\nCM2=\r\nCRA=開発班\r\nNAM=" + item +
                                                          "\r\nMOT=" + oldName + "\r\nNEW=" + newName +
                                                          "\r\nFEND\r\nNEND\r\n"));
  const std::wstring exe = start + L"\\Tarvelmond.exe";
  ASSERT_TRUE(CopyFileW(Wide(TarvelmondExePath()).c_str(), exe.c_str(), FALSE));

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring commandLine = L"\"" + exe + L"\"";
  ASSERT_TRUE(CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, start.c_str(),
                             &startup, &process));
  HWND choice = WaitForWideWindow(process, L"Tarvelmond Dialog");
  ASSERT_TRUE(choice);
  EXPECT_EQ(TextOf(GetDlgItem(choice, IDC_ITEM_COMBO)), Wide(item));
  PostButton(choice, IDC_ITEM_APPLY);
  for (int waited = 0; IsWindow(choice) && waited < 60000; waited += 20) Sleep(20);
  HWND results = WaitForWideWindow(process, L"Tarvelmond Dialog");
  ASSERT_TRUE(results && GetDlgItem(results, IDC_RESULTS_CORRECT)) << "no results: the item was not found";
  EXPECT_EQ(TextOf(GetDlgItem(results, IDC_RESULTS_TRANSFER)), japanese ? Wide("全交換開始") : L"Replace all");
  PostButton(results, IDC_RESULTS_TRANSFER);
  HWND box = WaitForWideWindow(process, japanese ? Wide("交換作業") : L"Replacing files");
  ASSERT_TRUE(box) << "no success box";
  // The first line, then the backup's line, in the user's language.
  const std::wstring done = TextOf(GetDlgItem(box, 0xFFFF));
  EXPECT_EQ(done.substr(0, done.find(L"\r\n")),
            japanese ? Wide("ファイルコピーが正常に終了しました。") : L"The files have been copied.");
  EXPECT_NE(done.find(japanese ? Wide("\r\n元に戻すには ") : L"\r\nTo undo, start "), std::wstring::npos)
      << "the backup line is not in the user's language";
  PostButton(box, IDOK);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  EXPECT_EQ(ReadWide(oldFolder + L"\\" + Wide(oldName)), "new");
  EXPECT_EQ(WideFilesIn(oldFolder), std::vector<std::wstring>{Wide(oldName)});
  EXPECT_EQ(WideFilesIn(start), std::vector<std::wstring>{L"Tarvelmond.exe"});
  DeleteFileW(exe.c_str());
  DeleteFileW((oldFolder + L"\\" + Wide(oldName)).c_str());
  for (const std::wstring& folder : {start, startRoot, oldFolder, oldRoot}) RemoveDirectoryW(folder.c_str());
}
