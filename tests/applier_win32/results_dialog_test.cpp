// The search of the fixed drives and the results list, in this process.
// Drives of the test prefix: c:, d:, e: fixed, f: removable.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "applier/win32/drive_search.h"
#include "applier/win32/results_dialog.h"
#include "common/win32/wide_text.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

namespace {

std::string ItemOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text = "TIT=Results title\r\nCM1=\r\nCM2=\r\nCRA=\r\nNAM=Item\r\n";
  for (const auto& pair : pairs) text += "MOT=" + pair.first + "\r\nNEW=" + pair.second + "\r\nFEND\r\n";
  return text + "NEND\r\n";
}

class ResultsDialog : public ResultsDialogTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetDriveTypeA("c:\\"), static_cast<UINT>(DRIVE_FIXED));
    ASSERT_EQ(GetDriveTypeA("d:\\"), static_cast<UINT>(DRIVE_FIXED));
    ASSERT_EQ(GetDriveTypeA("f:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
  }
  std::vector<std::string> Row(int row) { return harness::ListViewRow(List(), row); }
};

}  // namespace

TEST_F(ResultsDialog, ListsFoundAndMissingFilesRowByPair) {
  const std::string both = Unique("both"), sized = Unique("sized"), removable = Unique("removable");
  const std::string missing = Unique("missing");
  DriveFolder onC("c:\\");
  DriveFolder onF("f:\\");
  WriteFileOfSize(onC.File("prog\\" + both), 10);
  WriteFileOfSize(onD_.File(both), 20);
  WriteFileOfSize(onD_.File("lib\\" + sized), 1234);
  SetLastWriteUtc(onD_.File("lib\\" + sized), 2024, 3, 5, 9, 7);
  WriteFileOfSize(onF.File(removable), 5);
  Load(ItemOf({{both, "n0.dll"}, {missing, "n1.dll"}, {sized, "n2.dll"}, {removable, "n3.dll"}}));

  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  Open();
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 2u);  // the missing name and the one only on the removable drive
  for (const auto& box : shown) {
    EXPECT_EQ(box.text, "転送先のファイルが見つかりませんでした。");
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONWARNING));
  }

  ASSERT_EQ(harness::ListViewRowCount(List()), 4);
  // On c: and d: alike: c: wins, size 10 from there; the other is counted.
  EXPECT_EQ(Row(0), (std::vector<std::string>{onC.File("prog\\" + both), "10", Row(0)[2], "n0.dll", "不明 ほか 1 件"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"c:\\", "0", "0/0/0 0:0", "n1.dll", ""}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{onD_.File("lib\\" + sized), "1234", "2024/03/05 09:07", "n2.dll", "不明"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"c:\\", "0", "0/0/0 0:0", "n3.dll", ""}));
  // The notice has gone; the search text is the last old name.
  EXPECT_FALSE(harness::FindProcessWindow("#32770", "ファイル検索中"));
  EXPECT_EQ(session_->searchText.View(), removable);
}

TEST_F(ResultsDialog, TwoMissingNamesGiveTwoBoxesAndTwoRootRows) {
  Load(ItemOf({{Unique("gone1"), "a.dll"}, {Unique("gone2"), "b.dll"}}));
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  Open();
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(harness::ListViewRowCount(List()), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"c:\\", "0", "0/0/0 0:0", "a.dll", ""}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"c:\\", "0", "0/0/0 0:0", "b.dll", ""}));
}

TEST_F(ResultsDialog, TheExtractedNewFileIsNotTakenForTheOldOne) {
  // The new file carries the old file's name and lies in the start folder,
  // which the walk of c: reaches before d:.
  const std::string same = Unique("same"), below = Unique("below");
  WriteText(start_.File(same), "new");
  WriteText(start_.File("sub\\" + below), "below");
  WriteText(onD_.File("app\\" + same), "old");
  WriteText(onD_.File("app\\" + below), "old");
  std::vector<WantedFile> wanted(1);
  wanted[0].name.Store(same);
  SearchFixedDrives("c:\\elsewhere", wanted);
  ASSERT_TRUE(wanted[0].found);
  ASSERT_EQ(wanted[0].foundPath.View(), start_.File(same));  // what the walk reaches first

  Load(ItemOf({{same, same}, {below, "x.dll"}}));
  Open();
  EXPECT_EQ(harness::ListViewCell(List(), 0, 0), onD_.File("app\\" + same));
  // Subfolders of the start folder are searched as usual.
  EXPECT_EQ(harness::ListViewCell(List(), 1, 0), start_.File("sub\\" + below));
}

// The search and the fill show the wait cursor, the rows go in under one
// redraw pause of the list, and the previous cursor comes back.
TEST_F(ResultsDialog, ListFillsUnderOneRedrawPauseWithTheWaitCursor) {
  const std::string inSub = Unique("表"), atRoot = Unique("ソフト"), missing = Unique("能力");
  WriteFileOfSize(onD_.File("sub\\" + inSub), 3);
  WriteFileOfSize(onD_.File(atRoot), 4);
  Load(ItemOf({{inSub, "表.dll"}, {missing, "能.dll"}, {atRoot, "ソ.dll"}}));
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), hourglass = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  // The pointer where the box comes up: a box sets its own cursor.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  {
    harness::ListViewMessageLog log;
    Open();
    EXPECT_EQ(log.BulkChangeFault(List()), "");
    EXPECT_TRUE(log.CursorAtEveryRowChange(List(), hourglass));
  }
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(harness::ListViewRowCount(List()), 3);
  EXPECT_EQ(Row(0), (std::vector<std::string>{onD_.File("sub\\" + inSub), "3", Row(0)[2], "表.dll", "不明"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"c:\\", "0", "0/0/0 0:0", "能.dll", ""}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{onD_.File(atRoot), "4", Row(2)[2], "ソ.dll", "不明"}));
}

TEST_F(ResultsDialog, PathsOver255BytesAreSkipped) {
  const std::string name = Unique("long");
  // 258 bytes: too long for the list, short enough for the file calls.
  const size_t first = 258 - (onD_.Path().size() + 1 + 1 + 110 + 1 + name.size());
  const std::string deep = onD_.File(std::string(first, 'a') + "\\" + std::string(110, 'b'));
  WriteFileOfSize(deep + "\\" + name, 1);
  ASSERT_TRUE(FileExists(deep + "\\" + name));
  ASSERT_GT((deep + "\\" + name).size(), 255u);
  WriteFileOfSize(onD_.File("z\\" + name), 2);
  Load(ItemOf({{name, "n.dll"}}));
  Open();
  EXPECT_EQ(harness::ListViewCell(List(), 0, 0), onD_.File("z\\" + name));
}

TEST_F(ResultsDialog, ListHasItsColumnsAndPlace) {
  Load(ItemOf({}));
  harness::DialogWatcher watcher;
  Open();
  EXPECT_EQ(watcher.Shown().size(), 0u);  // no pairs: no box
  EXPECT_EQ(harness::ListViewRowCount(List()), 0);
  EXPECT_EQ(GetDlgItem(dialog_, IDC_RESULTS_LIST), List());
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_RESULTS_TRANSFER));
  struct Column {
    const char* header;
    int width;
    int format;
  } columns[] = {{"OldFileName", 350, LVCFMT_LEFT}, {"File Size", 70, LVCFMT_RIGHT},
                 {"Date Time", 105, LVCFMT_LEFT}, {"NewFileName", 150, LVCFMT_LEFT}};
  for (int c = 0; c < 4; ++c) {
    char header[32] = {};
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header;
    column.cchTextMax = sizeof header;
    ASSERT_TRUE(SendMessageA(List(), LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(header, columns[c].header);
    EXPECT_EQ(column.cx, columns[c].width);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, columns[c].format) << c;
  }
  const LRESULT extended = SendMessageA(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_EQ(extended & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  EXPECT_FALSE(GetWindowLongA(List(), GWL_STYLE) & LVS_SINGLESEL);
  // The face frame lies behind every control, the list included.
  EXPECT_EQ(GetWindow(GetDlgItem(dialog_, IDC_RESULTS_FACE_FRAME), GW_HWNDNEXT), nullptr);
  RECT place;
  GetWindowRect(List(), &place);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.left, 10);
  EXPECT_EQ(place.top, 45);
  EXPECT_EQ(place.right - place.left, 770);
  EXPECT_EQ(place.bottom - place.top, 175);
}

TEST_F(ResultsDialog, CancelGoesBackAndTheCloseBoxFinishes) {
  Load(ItemOf({}));
  Open();
  harness::SendCommand(dialog_, IDC_RESULTS_CANCEL);
  EXPECT_EQ(session_->applierState, kStateItemChoice);
  EXPECT_FALSE(IsWindow(dialog_));
  DrainQuitMessage();
  Open();
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  EXPECT_EQ(session_->applierState, kStateFinish);
  EXPECT_FALSE(IsWindow(dialog_));
}

TEST_F(ResultsDialog, AFileThatIsALinkIsNotFound) {
  // d:\...\filelink.dll is a host symbolic link to a file outside: it is no
  // old file; a plain file of the same name is.
  const std::string link = Unique("filelink"), both = Unique("表both");
  DriveFolder outside("c:\\");
  WriteText(outside.File("target.dll"), "outside");
  WriteText(onD_.File("app\\keep.txt"), "");
  WriteText(onD_.File("real\\" + both), "real");
  const std::string target = HostPathOf(outside.File("target.dll"));
  ASSERT_TRUE(RunOnHost("ln -s " + target + " " + HostPathOf(onD_.File("app\\" + link))));
  // Met before the plain file of its name, wherever the walk goes first.
  ASSERT_TRUE(RunOnHost("ln -s " + target + " " + HostPathOf(onD_.File("app\\" + both))));
  ASSERT_EQ(ReadText(onD_.File("app\\" + link)), "outside");  // the link leads there
  Load(ItemOf({{link, "a.dll"}, {both, "b.dll"}}));
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  Open();
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_FALSE(session_->results.rows[0].found);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"c:\\", "0", "0/0/0 0:0", "a.dll", ""}));
  EXPECT_EQ(Row(1)[0], onD_.File("real\\" + both));
  EXPECT_EQ(ReadText(outside.File("target.dll")), "outside");
}

TEST_F(ResultsDialog, AnOldNameWithAFolderPartFindsTheFileInThatFolder) {
  // "表\name" ties a common name to its program's folder; 表 and ソ end in
  // byte 0x5C, and "x表" is no folder "表".
  const std::string name = Unique("ソconfig");
  WriteText(onD_.File("x表\\" + name), "another program's");
  WriteText(onD_.File("表\\" + name), "ours");
  WriteText(onD_.File(name), "loose");
  Load(ItemOf({{"表\\" + name, "n.dll"}, {"ソ\\" + name, "m.dll"}}));
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);  // no folder ソ holds it
  Open();
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(Row(0)[0], onD_.File("表\\" + name));
  EXPECT_EQ(Row(1)[0], "c:\\");
}

TEST_F(ResultsDialog, EachNotFoundBoxComesWhileTheNoticeShowsItsName) {
  const std::string gone1 = Unique("gone表1"), found = Unique("found"), gone2 = Unique("gone2");
  WriteText(onD_.File(found), "x");
  Load(ItemOf({{gone1, "a.dll"}, {found, "b.dll"}, {gone2, "c.dll"}}));
  std::vector<std::string> namesShown;
  std::vector<bool> noticeUp;
  const auto look = [&](HWND box) {
    // The program's thread waits in the box meanwhile.
    HWND notice = harness::FindProcessWindow("#32770", "ファイル検索中");
    noticeUp.push_back(notice && IsWindowVisible(notice));
    namesShown.push_back(session_->searchText.Str());
    harness::PostDialogCommand(box, IDOK);
  };
  harness::DialogWatcher watcher;
  watcher.ExpectDialog("ファイル検索", look);
  watcher.ExpectDialog("ファイル検索", look);
  Open();
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(namesShown, (std::vector<std::string>{gone1, gone2}));
  EXPECT_EQ(noticeUp, (std::vector<bool>{true, true}));
  EXPECT_FALSE(harness::FindProcessWindow("#32770", "ファイル検索中"));  // gone with the list filled
}

// Column 4 in each language, from the state cell the rows give: the name,
// then the count of the other files of the name.
TEST(StateCells, NameTheStateAndTheOthersInTheUsersLanguage) {
  constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
  constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  struct Case {
    StateName name;
    int others;
    const char* japanese;
    const char* english;
  } cases[] = {
      {StateName::kNone, 0, "", ""},
      {StateName::kNone, 3, "", ""},  // a row not found shows nothing
      {StateName::kKnownOld, 0, "旧版", "old"},
      {StateName::kAlreadyNew, 1, "最新 ほか 1 件", "newest and 1 more"},
      {StateName::kUnknown, 2, "不明 ほか 2 件", "unknown and 2 more"},
      {StateName::kUnknown, 63, "不明 ほか 63 件", "unknown and 63 more"},
      {StateName::kUnknown, 0, "不明", "unknown"},
      {StateName::kNoWholeFile, 0, "不明（差分なし）", "unknown (no delta)"},
      {StateName::kKnownOld, 255, "旧版 ほか 255 件", "old and 255 more"},
  };
  for (const Case& c : cases) {
    const StateCell cell{c.name, static_cast<std::uint8_t>(c.others)};
    for (const auto& [language, want] : {std::pair{kJapanese, c.japanese}, std::pair{kEnglish, c.english}}) {
      char bytes[128] = {};
      ASSERT_TRUE(WideToCp932(StateCellText(cell, language).View(), bytes, sizeof bytes));
      EXPECT_STREQ(bytes, want) << static_cast<int>(c.name) << " " << c.others << " " << language;
    }
  }
}
