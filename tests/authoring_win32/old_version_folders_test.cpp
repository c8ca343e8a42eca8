// The old-version folders dialog, dialog 6, opened by command 37838 of the
// 編集 menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "tests/authoring_win32/dialog_fixture.h"
#include "tests/support/win32/test_files.h"

namespace {
using Texts = std::vector<std::string>;

void PutFolders(OldVersionFolders& old, const Texts& folders, bool deltasOnly) {
  old = OldVersionFolders{};
  for (const std::string& folder : folders) old.folders[old.count++].Store(folder);
  old.deltasOnly = deltasOnly;
}

Texts StoredFolders(const OldVersionFolders& old) {
  Texts folders;
  for (int f = 0; f < old.count; ++f) folders.push_back(old.folders[f].Str());
  return folders;
}

bool BoxChecked(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_OLD_FOLDER_DELTAS) == BST_CHECKED; }
void ClickBox(HWND dialog) { SendDlgItemMessageA(dialog, IDC_OLD_FOLDER_DELTAS, BM_CLICK, 0, 0); }

// A key with Alt, as the main loop gets it: its WM_SYSCHAR to the open dialogs.
bool RouteAltKey(const MainWindowParts& parts, HWND target, char key) {
  MSG message{target, WM_SYSCHAR, static_cast<WPARAM>(key), static_cast<LPARAM>(0x20000001), 0, {}};
  return parts.session->dialogs.Route(message);
}
}  // namespace

class OldVersionFoldersTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // Folders of installed old versions on a test drive, their names
    // ending in the byte 0x5C (表, ソ).
    version10_ = old_.File("表\\1.0");
    version11_ = old_.File("ソフト 1.1");
    ASSERT_TRUE(test_support::WriteText(version10_ + "\\a.dll", "1.0"));
    ASSERT_TRUE(test_support::WriteText(version11_ + "\\a.dll", "1.1"));
  }

  HWND OpenOldFolders() {
    return OpenDialog([this] { harness::SendCommand(window_, IDM_EDIT_OLD_FOLDERS); }, "旧版フォルダ");
  }

  // 追加, answered in the folder browser with `folder`.
  void AddThroughTheBrowser(HWND dialog, const std::string& folder) {
    watcher_.ExpectFolderDialog(nullptr, folder.c_str());
    Press(dialog, IDC_OLD_FOLDER_ADD);
  }

  test_support::DriveFolder old_{"D:\\"};
  std::string version10_, version11_;
};

TEST_F(OldVersionFoldersTest, OpensFromTheEditMenuWithTheStoredFoldersAndBoxAndTheFocusInTheList) {
  PutFolders(model_.oldVersions, {"D:\\表\\1.0", "E:\\ソ"}, true);
  HWND dialog = OpenOldFolders();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), window_);
  EXPECT_EQ(Column(dialog), (Texts{"D:\\表\\1.0", "E:\\ソ"}));
  EXPECT_TRUE(BoxChecked(dialog));
  EXPECT_EQ(GetFocus(), DialogList(dialog));
  EXPECT_EQ(harness::DialogItemText(dialog, IDC_OLD_FOLDER_DELTAS), "差分だけを入れる(&S)");
  Press(dialog, IDC_DIALOG_OK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(StoredFolders(model_.oldVersions), (Texts{"D:\\表\\1.0", "E:\\ソ"}));
  EXPECT_TRUE(model_.oldVersions.deltasOnly);
}

TEST_F(OldVersionFoldersTest, TwoFoldersAddedThroughTheBrowserOneRemovedAndOkStoresTheRest) {
  HWND dialog = OpenOldFolders();
  EXPECT_EQ(Column(dialog), Texts{});
  EXPECT_FALSE(BoxChecked(dialog));
  AddThroughTheBrowser(dialog, version10_);
  AddThroughTheBrowser(dialog, version11_);
  AddThroughTheBrowser(dialog, version10_);  // listed once only
  ASSERT_EQ(watcher_.Shown().size(), 3u);
  EXPECT_EQ(watcher_.Shown()[0].kind, harness::WindowKind::kFolderDialog);
  EXPECT_EQ(watcher_.Shown()[0].text, "旧版が入っているフォルダを選択");
  EXPECT_EQ(Column(dialog), (Texts{version10_, version11_}));
  EXPECT_TRUE(StoredFolders(model_.oldVersions).empty()) << "nothing stored before OK";

  ClickRow(dialog, 0);
  Press(dialog, IDC_OLD_FOLDER_DELETE);
  EXPECT_EQ(Column(dialog), (Texts{version11_}));
  Press(dialog, IDC_OLD_FOLDER_DELETE);  // no row selected: nothing goes
  EXPECT_EQ(Column(dialog), (Texts{version11_}));
  ClickBox(dialog);
  Press(dialog, IDC_DIALOG_OK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(StoredFolders(model_.oldVersions), (Texts{version11_}));
  EXPECT_TRUE(model_.oldVersions.deltasOnly);
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");
}

TEST_F(OldVersionFoldersTest, EveryWayOfClosingWithoutOkStoresNothing) {
  PutFolders(model_.oldVersions, {"D:\\kept"}, false);
  for (const ClosingWay& c : WaysToClose("キャンセル", IDC_OLD_FOLDER_CANCEL, IDC_DIALOG_LIST)) {
    SCOPED_TRACE(c.what);
    HWND dialog = OpenOldFolders();
    AddThroughTheBrowser(dialog, version10_);
    ClickRow(dialog, 0);
    Press(dialog, IDC_OLD_FOLDER_DELETE);
    ClickBox(dialog);
    ASSERT_EQ(Column(dialog), (Texts{version10_}));
    c.close(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(StoredFolders(model_.oldVersions), (Texts{"D:\\kept"}));
    EXPECT_FALSE(model_.oldVersions.deltasOnly);
  }
}

TEST_F(OldVersionFoldersTest, ABrowserCancelledAddsNothing) {
  HWND dialog = OpenOldFolders();
  watcher_.ExpectFolderDialog(nullptr, nullptr);
  Press(dialog, IDC_OLD_FOLDER_ADD);
  EXPECT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(Column(dialog), Texts{});
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(OldVersionFoldersTest, ASeventeenthFolderIsRefusedBeforeTheBrowserOpens) {
  Texts sixteen;
  for (int f = 0; f < kMaxOldVersionFolders; ++f) sixteen.push_back("D:\\v" + std::to_string(f));
  PutFolders(model_.oldVersions, sixteen, false);
  HWND dialog = OpenOldFolders();
  watcher_.ExpectMessageBox("旧版フォルダ", IDOK);
  Press(dialog, IDC_OLD_FOLDER_ADD);
  EXPECT_EQ(Captions(watcher_.Shown()), (Texts{"旧版フォルダ|旧版フォルダは16個までです。"}));
  EXPECT_EQ(Column(dialog), sixteen);
}

TEST_F(OldVersionFoldersTest, TabAndShiftTabMoveFromTheListThroughTheButtonsAndTheBox) {
  HWND dialog = OpenOldFolders();
  ASSERT_EQ(GetFocus(), DialogList(dialog));
  const int forward[] = {IDC_OLD_FOLDER_ADD, IDC_OLD_FOLDER_DELETE, IDC_OLD_FOLDER_DELTAS, IDC_DIALOG_OK,
                         IDC_OLD_FOLDER_CANCEL, IDC_DIALOG_LIST};
  for (int expected : forward) {
    EXPECT_TRUE(RouteKey(GetFocus(), VK_TAB));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), expected);
  }
  EXPECT_TRUE(RouteKey(GetFocus(), VK_TAB, true));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_OLD_FOLDER_CANCEL);
  EXPECT_TRUE(IsWindow(dialog));
}

// Enter in the list closes nothing (as in the other editors, where Enter
// in a box is no OK); the underlined letters reach their controls.
TEST_F(OldVersionFoldersTest, EnterInTheListKeepsTheDialogAndAltKeysReachTheBoxAndTheButtons) {
  PutFolders(model_.oldVersions, {"D:\\a", "D:\\b"}, false);
  HWND dialog = OpenOldFolders();
  EXPECT_TRUE(RouteKey(DialogList(dialog), VK_RETURN));
  ASSERT_TRUE(IsWindow(dialog));
  const MainWindowParts parts = Parts();
  EXPECT_TRUE(RouteAltKey(parts, DialogList(dialog), 's'));
  EXPECT_TRUE(BoxChecked(dialog));
  ClickRow(dialog, 1);
  EXPECT_TRUE(RouteAltKey(parts, DialogList(dialog), 'd'));
  EXPECT_EQ(Column(dialog), (Texts{"D:\\a"}));
  watcher_.ExpectFolderDialog(nullptr, version10_.c_str());
  EXPECT_TRUE(RouteAltKey(parts, DialogList(dialog), 'a'));
  EXPECT_EQ(Column(dialog), (Texts{"D:\\a", version10_}));
  EXPECT_EQ(StoredFolders(model_.oldVersions), (Texts{"D:\\a", "D:\\b"}));
}

TEST_F(OldVersionFoldersTest, TheFoldersAndTheBoxAreSavedWithTheProjectAndComeBackWhenItIsOpened) {
  HWND dialog = OpenOldFolders();
  AddThroughTheBrowser(dialog, version10_);
  AddThroughTheBrowser(dialog, version11_);
  ClickBox(dialog);
  Press(dialog, IDC_DIALOG_OK);
  const std::string project = start_.File("old.ini");
  watcher_.ExpectFileDialog("タイマーデーターの書込", project.c_str());
  harness::SendCommand(window_, IDM_SAVE_PROJECT_AS);
  EXPECT_EQ(start_.Read("old.ini"),
            "0\r\nTIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\nODR=" + version10_ + "\r\nODR=" + version11_ + "\r\nDLT=1\r\n");

  PutFolders(model_.oldVersions, {"D:\\other"}, false);
  watcher_.ExpectFileDialog("タイマーデーターの読込", project.c_str());
  harness::SendCommand(window_, IDM_OPEN_PROJECT);
  EXPECT_EQ(StoredFolders(model_.oldVersions), (Texts{version10_, version11_}));
  EXPECT_TRUE(model_.oldVersions.deltasOnly);
  dialog = OpenOldFolders();
  EXPECT_EQ(Column(dialog), (Texts{version10_, version11_}));
  EXPECT_TRUE(BoxChecked(dialog));
}
