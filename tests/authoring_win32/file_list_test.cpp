// Add file, add folder and delete selected rows on the real list view.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/core/exchange_model.h"
#include "authoring/core/project_file.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/file_dialog.h"
#include "authoring/win32/file_list_commands.h"
#include "tests/authoring_win32/main_window_fixture.h"
#include "tests/support/memory_file_list.h"
#include "common/win32/wide_text.h"
#include "tests/support/win32/test_files.h"

namespace {
using FileListTest = MainWindowFixture;
using Rows = std::vector<std::vector<std::string>>;

constexpr auto Utc = test_support::UtcTime;

TEST_F(FileListTest, AddFileListsNameFolderSizeAndUtcTime) {
  start_.MakeFolder("Data");
  WriteFileWithTime(start_.File("Data\\report.txt"), 1234, Utc(2001, 9, 30, 7, 5, 59));
  OpenMainWindow();
  watcher_.ExpectFileDialog("ファイル読み出し", start_.File("Data\\report.txt").c_str());
  harness::SendCommand(window_, IDM_ADD_FILE);
  EXPECT_EQ(Rows(), (::Rows{{"report.txt", start_.File("Data"), "1234", "2001/09/30 07:05"}}));
  DeleteFileA(start_.File("Data\\report.txt").c_str());
  RemoveDirectoryA(start_.File("Data").c_str());
}

// The size is "%d" of the low 32 bits.
TEST_F(FileListTest, AddFileShowsTheLowThirtyTwoBitsOfTheSizeAsSigned) {
  const struct {
    unsigned long long size;
    const char* text;
  } cases[] = {{0, "0"}, {2147483647ull, "2147483647"}, {3000000000ull, "-1294967296"}, {4294967296ull, "0"}};
  OpenMainWindow();
  for (const auto& c : cases) {
    const std::string path = start_.File("sparse" + std::to_string(c.size) + ".bin");
    WriteFileWithTime(path, c.size, Utc(2020, 2, 29, 23, 59, 0));
    watcher_.ExpectFileDialog("ファイル読み出し", path.c_str());
    harness::SendCommand(window_, IDM_ADD_FILE);
    EXPECT_EQ(Rows().back()[2], c.text) << c.size;
    DeleteFileA(path.c_str());
  }
}

TEST_F(FileListTest, AddFileInADriveRootGivesTheFolderWithoutBackslash) {
  const std::string path = "C:\\tarvelmond_root_test.txt";
  WriteFileWithTime(path, 5, Utc(1999, 1, 2, 3, 4, 0));
  OpenMainWindow();
  watcher_.ExpectFileDialog("ファイル読み出し", path.c_str());
  harness::SendCommand(window_, IDM_ADD_FILE);
  DeleteFileA(path.c_str());
  EXPECT_EQ(Rows(), (::Rows{{"tarvelmond_root_test.txt", "C:", "5", "1999/01/02 03:04"}}));
}

// The name is the one the file system reports, so a name typed in another
// case is listed as it is spelt on disk.
TEST_F(FileListTest, AddFileTwiceGivesTwoRowsNamedAsOnDisk) {
  WriteFileWithTime(start_.File("Mixed.Txt"), 3, Utc(2010, 10, 10, 10, 10, 0));
  OpenMainWindow();
  for (const char* typed : {"Mixed.Txt", "mixed.txt"}) {
    watcher_.ExpectFileDialog("ファイル読み出し", start_.File(typed).c_str());
    harness::SendCommand(window_, IDM_ADD_FILE);
  }
  const std::vector<std::string> row = {"Mixed.Txt", start_.Path(), "3", "2010/10/10 10:10"};
  EXPECT_EQ(Rows(), (::Rows{row, row}));
}

// 表, ソ and 予 end in the byte 0x5C, which is no backslash there.
TEST_F(FileListTest, AddFileSplitsAtTheLastRealBackslash) {
  start_.MakeFolder("ソフト");
  WriteFileWithTime(start_.File("ソフト\\表予.txt"), 7, Utc(2003, 4, 5, 6, 7, 0));
  OpenMainWindow();
  watcher_.ExpectFileDialog("ファイル読み出し", start_.File("ソフト\\表予.txt").c_str());
  harness::SendCommand(window_, IDM_ADD_FILE);
  EXPECT_EQ(Rows(), (::Rows{{"表予.txt", start_.File("ソフト"), "7", "2003/04/05 06:07"}}));
  DeleteFileA(start_.File("ソフト\\表予.txt").c_str());
  RemoveDirectoryA(start_.File("ソフト").c_str());
}

TEST_F(FileListTest, AddFileThatCannotBeFoundSaysSoAndAddsNothing) {
  OpenMainWindow();
  AddRow("kept.txt", "C:\\Kept", "3", "2000/01/01 00:00");
  watcher_.ExpectFileDialog("ファイル読み出し", start_.File("missing.txt").c_str());
  watcher_.ExpectMessageBox("ファイル追加操作", IDOK);
  harness::SendCommand(window_, IDM_ADD_FILE);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "読込出来ません！");
  EXPECT_EQ(shown[1].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(FileListTest, AddFileCancelledAddsNothing) {
  OpenMainWindow();
  watcher_.ExpectFileDialog("ファイル読み出し", nullptr);
  harness::SendCommand(window_, IDM_ADD_FILE);
  EXPECT_TRUE(Rows().empty());
}

// A path that does not fit the 256-byte buffer is refused, never cut.
TEST_F(FileListTest, AddFileRefusesAPathLongerThanTheBuffer) {
  const std::string folder = start_.File(std::string(239 - start_.Path().size(), 'd'));
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string path = folder + "\\" + std::string(16, 'f');
  ASSERT_EQ(path.size(), 257u);
  WriteFileWithTime(path, 1, Utc(2000, 1, 1, 0, 0, 0));
  OpenMainWindow();
  watcher_.ExpectFileDialog("ファイル読み出し", path.c_str());
  watcher_.ExpectMessageBox("ファイル追加操作", IDOK);
  harness::SendCommand(window_, IDM_ADD_FILE);
  EXPECT_EQ(Captions(watcher_.Shown()).back(), "ファイル追加操作|読込出来ません！");
  EXPECT_TRUE(Rows().empty());
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

// Entries of the folder only: dot-names skipped, a subfolder is a row of
// its own, its contents are not entered.
TEST_F(FileListTest, AddFolderListsItsEntriesWithoutRecursion) {
  start_.MakeFolder("New");
  const std::string folder = start_.File("New");
  WriteFileWithTime(folder + "\\a.txt", 10, Utc(2001, 9, 30, 7, 5, 0));
  WriteFileWithTime(folder + "\\.hidden", 1, Utc(2001, 9, 30, 7, 5, 0));
  ASSERT_TRUE(CreateDirectoryA((folder + "\\sub").c_str(), nullptr));
  WriteFileWithTime(folder + "\\sub\\inner.txt", 1, Utc(2001, 9, 30, 7, 5, 0));
  ASSERT_TRUE(CreateDirectoryA((folder + "\\.git").c_str(), nullptr));
  OpenMainWindow();
  watcher_.ExpectFolderDialog(nullptr, folder.c_str());
  harness::SendCommand(window_, IDM_ADD_FOLDER);

  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].kind, harness::WindowKind::kFolderDialog);
  EXPECT_EQ(watcher_.Shown()[0].text, "フォルダを選択");
  std::vector<std::string> names;
  for (const std::vector<std::string>& row : Rows()) {
    names.push_back(row[0]);
    EXPECT_EQ(row[1], folder) << row[0];
    EXPECT_EQ(row[3].size(), 16u) << row[0];
    if (row[0] == "a.txt") {
      EXPECT_EQ(row, (std::vector<std::string>{"a.txt", folder, "10", "2001/09/30 07:05"}));
    }
    if (row[0] == "sub") {
      EXPECT_EQ(row[2], "0");
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));
  EXPECT_EQ(model_.lastUsedFolder.Str(), folder);
  DeleteFileA((folder + "\\sub\\inner.txt").c_str());
  RemoveDirectoryA((folder + "\\sub").c_str());
  RemoveDirectoryA((folder + "\\.git").c_str());
  DeleteFileA((folder + "\\a.txt").c_str());
  DeleteFileA((folder + "\\.hidden").c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(FileListTest, AddFolderOfADriveRootKeepsTheDialogsTrailingBackslash) {
  OpenMainWindow();
  watcher_.ExpectFolderDialog(nullptr, "C:\\");
  harness::SendCommand(window_, IDM_ADD_FOLDER);
  const ::Rows rows = Rows();
  ASSERT_FALSE(rows.empty());
  for (const std::vector<std::string>& row : rows) EXPECT_EQ(row[1], "C:\\") << row[0];
  EXPECT_EQ(model_.lastUsedFolder.Str(), "C:\\");
}

// The dialog opens on the last-used folder, which a first run sets to the
// start folder.
// What the folder dialog's callback sends, recorded by a stand-in window.
struct SelectionRecord {
  int count = 0;
  WPARAM isPath = 0;
  std::wstring path;
};
SelectionRecord g_selection;

LRESULT CALLBACK RecordSelection(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSELECTIONW) {
    ++g_selection.count;
    g_selection.isPath = wParam;
    g_selection.path = reinterpret_cast<const wchar_t*>(lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(SelectInitialFolder, SelectsItsDataOnInitialisationOnly) {
  WNDCLASSA recorderClass{};
  recorderClass.lpfnWndProc = RecordSelection;
  recorderClass.hInstance = GetModuleHandleA(nullptr);
  recorderClass.lpszClassName = "SelectionRecorder";
  RegisterClassA(&recorderClass);
  HWND recorder = CreateWindowExA(0, "SelectionRecorder", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  recorderClass.hInstance, nullptr);
  ASSERT_NE(recorder, nullptr);
  // The data is the folder's wide path, as AddFolder hands it over.
  const WidePath folder("C:\\表示\\ソ");
  ASSERT_TRUE(folder.Ok());
  g_selection = {};
  EXPECT_EQ(SelectInitialFolder(recorder, BFFM_SELCHANGED, 0, reinterpret_cast<LPARAM>(folder.CStr())), 0);
  EXPECT_EQ(SelectInitialFolder(recorder, BFFM_INITIALIZED, 0, 0), 0);  // no data: nothing to select
  EXPECT_EQ(g_selection.count, 0);
  EXPECT_EQ(SelectInitialFolder(recorder, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(folder.CStr())), 0);
  EXPECT_EQ(g_selection.count, 1);
  EXPECT_EQ(g_selection.isPath, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(g_selection.path, folder.View());
  DestroyWindow(recorder);
}

// Wine's folder dialog now and then drops a selection made while it
// initialises, so the real dialog gets up to three openings to show it.
TEST_F(FileListTest, AddFolderStartsInTheLastUsedFolder) {
  OpenMainWindow();
  ASSERT_EQ(model_.lastUsedFolder.Str(), start_.Path());
  const std::string name = start_.Path().substr(start_.Path().rfind('\\') + 1);
  std::string shown;
  for (int attempt = 0; attempt < 3 && shown != name; ++attempt) {
    watcher_.ExpectFolderDialog(nullptr, nullptr);
    harness::SendCommand(window_, IDM_ADD_FOLDER);
    ASSERT_EQ(watcher_.Shown().size(), static_cast<std::size_t>(attempt + 1));
    shown = watcher_.Shown().back().initial_folder;
  }
  EXPECT_EQ(shown, name);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(model_.lastUsedFolder.Str(), start_.Path());
}

TEST_F(FileListTest, AddFolderWithoutEntriesAddsNothingAndSaysNothing) {
  start_.MakeFolder("Empty");
  OpenMainWindow();
  watcher_.ExpectFolderDialog(nullptr, start_.File("Empty").c_str());
  harness::SendCommand(window_, IDM_ADD_FOLDER);
  EXPECT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(model_.lastUsedFolder.Str(), start_.File("Empty"));
  RemoveDirectoryA(start_.File("Empty").c_str());
}

// A folder path that does not fit a cell is refused; the last-used folder
// stays.
TEST_F(FileListTest, AddFolderRefusesAPathLongerThanACell) {
  const std::string folder = start_.File(std::string(255 - start_.Path().size(), 'L'));
  ASSERT_EQ(folder.size(), 256u);
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  WriteFileWithTime(folder + "\\a", 1, Utc(2000, 1, 1, 0, 0, 0));
  OpenMainWindow();
  watcher_.ExpectFolderDialog(nullptr, folder.c_str());
  watcher_.ExpectMessageBox("ファイル追加操作", IDOK);
  harness::SendCommand(window_, IDM_ADD_FOLDER);
  EXPECT_EQ(Captions(watcher_.Shown()).back(), "ファイル追加操作|読込出来ません！");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(model_.lastUsedFolder.Str(), start_.Path());
  DeleteFileA((folder + "\\a").c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(FileListTest, DeleteRemovesEverySelectedRowAndKeepsTheOrder) {
  OpenMainWindow();
  for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5"}) AddRow(name, "C:\\F", "1", "2000/01/01 00:00");
  model_.exchangeTable.items[0].newNames[0].Store("r1");
  for (int row : {1, 2, 4}) {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageA(List(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
  }
  harness::SendCommand(window_, IDM_DELETE_FILES);
  std::vector<std::string> names;
  for (const std::vector<std::string>& row : Rows()) names.push_back(row[0]);
  EXPECT_EQ(names, (std::vector<std::string>{"r0", "r3", "r5"}));
  EXPECT_EQ(model_.exchangeTable.items[0].newNames[0].Str(), "r1");
  harness::SendCommand(window_, IDM_DELETE_FILES);  // nothing selected: nothing goes
  EXPECT_EQ(Rows().size(), 3u);
}

// The project text reads the list's own cells, byte for byte as the same
// rows held in memory give them: names whose trail byte is "\", empty
// cells, cells at 255 bytes and longer ones the list took cut to 255.
TEST_F(FileListTest, ProjectTextHoldsTheListsCellsWhole) {
  OpenMainWindow();
  const std::vector<std::vector<std::string>> cells = {
      {"表.txt", "C:\\ソフト", "12", "2001/09/30 07:05"},
      {"能力.dat", "", "-1294967296", ""},
      {std::string(255, 'n'), std::string(300, 'f'), "0", "予定"},
      {"予定.cfg", "D:\\", "7", "2026/12/20 10:30"},
  };
  MemoryFileList memory;
  for (const std::vector<std::string>& row : cells) {
    AddRow(row[0], row[1], row[2], row[3]);
    memory.Append(row[0], row[1], row[2], row[3]);
  }
  ListViewRows listed(List());
  const std::string text = FormatProjectFile(model_, listed);
  EXPECT_EQ(text, FormatProjectFile(model_, memory));
  const std::string firstRow = "4\r\n表.txt C:\\ソフト 12 2001/09/30 07:05 \r\n";
  EXPECT_EQ(text.substr(0, firstRow.size()), firstRow);
  for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
    for (int c = 0; c < kFileListColumns; ++c) {
      std::string out = "kept";
      listed.AppendCell(r, c, out);
      EXPECT_EQ(out, "kept" + cells[r][c].substr(0, 255)) << r << ", " << c;
    }
  }
}
}  // namespace

namespace {
// Files whose names hold a character code page 932 lacks (Hangul here)
// cannot be rows: the project, the description and the archive spell names
// in code page 932, and the name listed would be some other file's. The
// file list refuses them with a message naming them; the other files of a
// folder are listed. The watcher reads the message in code page 932, so
// each such character shows there as "?".
using NameOutsideCp932Test = MainWindowFixture;

constexpr wchar_t kHangulName[] = L"\xD55C.txt";  // 한.txt
constexpr char kHangulNameAsRead[] = "?.txt";
constexpr char kRefusal[] = "次の名前にはシフトJIS（コードページ932）にない文字があるため、扱えません。\r\n\r\n";

void WriteWideFile(const std::string& folder, const wchar_t* name) {
  const std::wstring path = WidePath(folder).View().data() + std::wstring(L"\\") + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

void DeleteWideFile(const std::string& folder, const wchar_t* name) {
  DeleteFileW((WidePath(folder).View().data() + std::wstring(L"\\") + name).c_str());
}

TEST_F(NameOutsideCp932Test, AddFileRefusesItWithAMessageNamingIt) {
  WriteWideFile(start_.Path(), kHangulName);
  OpenMainWindow();
  AddRow("kept.txt", "C:\\Kept", "3", "2000/01/01 00:00");
  const std::wstring chosen = WidePath(start_.Path()).View().data() + std::wstring(L"\\") + kHangulName;
  watcher_.ExpectDialog("ファイル読み出し", [chosen](HWND dialog) {
    SendMessageW(GetDlgItem(dialog, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    harness::PostDialogCommand(dialog, IDOK);
  });
  watcher_.ExpectMessageBox("ファイル追加操作", IDOK);
  harness::SendCommand(window_, IDM_ADD_FILE);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, kRefusal + start_.File(kHangulNameAsRead));
  EXPECT_EQ(shown[1].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(Rows(), (::Rows{{"kept.txt", "C:\\Kept", "3", "2000/01/01 00:00"}}));
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");
  DeleteWideFile(start_.Path(), kHangulName);
}

TEST_F(NameOutsideCp932Test, AddFolderListsTheOthersAndNamesTheRefusedOnes) {
  start_.MakeFolder("表示");
  const std::string folder = start_.File("表示");
  WriteFileWithTime(folder + "\\予定表.txt", 4, Utc(2012, 3, 4, 5, 6, 0));
  WriteWideFile(folder, kHangulName);
  OpenMainWindow();
  watcher_.ExpectMessageBox("ファイル追加操作", IDOK);
  AddFolderEntries(Parts(), folder);
  EXPECT_EQ(Rows(), (::Rows{{"予定表.txt", folder, "4", "2012/03/04 05:06"}}));
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, std::string(kRefusal) + kHangulNameAsRead);
  EXPECT_EQ(model_.lastUsedFolder.Str(), folder);
  DeleteWideFile(folder, kHangulName);
  DeleteFileA((folder + "\\予定表.txt").c_str());
  RemoveDirectoryA(folder.c_str());
}
}  // namespace
