// From an empty tool to the two example files, through the dialogs alone.
#include <gtest/gtest.h>

#include "authoring/win32/resources/resource_ids.h"
#include "tests/authoring_win32/dialog_fixture.h"

using DialogsEndToEndTest = DialogFixture;

// Drives the tool through its menu and dialogs, then compares both written files byte for byte.
// The order matters: the file must be listed before the pair editor can offer it, and each editor
// is confirmed with OK before anything is saved. Expected dialogs are announced to the watcher
// before the command that opens them.
TEST_F(DialogsEndToEndTest, EmptyToolToTheExampleProjectAndDescriptionFiles) {
  // The listed file, added with the menu like any other.
  CreateDirectoryA("C:\\New", nullptr);
  // Single digits show the zero padding: 1999, 1, 2, 3, 4 is listed as 1999/01/02 03:04.
  SYSTEMTIME written{};
  written.wYear = 1999, written.wMonth = 1, written.wDay = 2, written.wHour = 3, written.wMinute = 4;
  WriteFileWithTime("C:\\New\\a.dll", 512, written);
  watcher_.ExpectFileDialog("ファイル読み出し", "C:\\New\\a.dll");
  harness::SendCommand(window_, IDM_ADD_FILE);
  ASSERT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"a.dll", "C:\\New", "512", "1999/01/02 03:04"}}));

  HWND title = OpenTitleEditor();
  SetText(title, IDC_TITLE_TEXT, "T");
  SetText(title, IDC_TITLE_CREATOR, "K");
  Press(title, IDC_DIALOG_OK);

  HWND items = OpenItemEditor();
  SetText(items, IDC_ITEM_NAME, "Item");
  Press(items, IDC_ITEM_ADD);
  HWND pairs = OpenPairEditor(items, 0);
  SetText(pairs, IDC_PAIR_OLD_NAME, "a.dll");
  // CB_SETCURSEL returns the chosen index, or CB_ERR if the list is empty, so 0 also proves that
  // the row arrived.
  ASSERT_EQ(SendDlgItemMessageA(pairs, IDC_PAIR_NEW_NAME, CB_SETCURSEL, 0, 0), 0);  // the listed file
  Press(pairs, IDC_PAIR_ADD);
  Press(pairs, IDC_DIALOG_OK);
  Press(items, IDC_DIALOG_OK);

  const std::string project = start_.File("example.ini");
  watcher_.ExpectFileDialog("タイマーデーターの書込", project.c_str());
  harness::SendCommand(window_, IDM_SAVE_PROJECT_AS);
  watcher_.ExpectMessageBox("Text作成", IDOK);
  harness::SendCommand(window_, IDM_BUILD_TEXT);

  // The comments left blank still give their CM1= and CM2= lines.
  const std::string description =
      "TIT=T\r\nCM1=\r\nCM2=\r\nCRA=K\r\nNAM=Item\r\nMOT=a.dll\r\nNEW=a.dll\r\nFEND\r\nNEND\r\n";
  const std::string expectedProject = "1\r\na.dll C:\\New 512 1999/01/02 03:04 \r\n" + description;
  // Guards the literal itself: 3 bytes of count line, 36 of row and 70 of description make 109.
  ASSERT_EQ(expectedProject.size(), 109u);
  EXPECT_EQ(start_.Read("example.ini"), expectedProject);
  EXPECT_EQ(start_.Read("Tarvelmond.txt"), description);
  DeleteFileA("C:\\New\\a.dll");
  RemoveDirectoryA("C:\\New");
}
