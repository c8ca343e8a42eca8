// The create menu: completion is reported only when every step succeeded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/core/exchange_model.h"
#include "tests/authoring_win32/main_window_fixture.h"
#include "authoring/win32/authoring_state.h"

namespace {
using BuildCommandsTest = MainWindowFixture;

TEST_F(BuildCommandsTest, CreateTextWritesTheDescriptionIntoTheStartFolderAndSaysSo) {
  OpenMainWindow();
  g_model.titleBlock.title.Store("T");
  g_model.exchangeTable.items[0].name.Store("Item");
  TestFolder elsewhere;
  ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));  // as a file dialog leaves it
  watcher_.ExpectMessageBox("Text作成", IDOK);
  harness::SendCommand(window_, 37832);
  SetCurrentDirectoryA(start_.Path().c_str());

  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "テキスト作成出来ました。");
  EXPECT_EQ(shown[0].buttons, static_cast<UINT>(MB_OK));
  EXPECT_EQ(shown[0].icon, 0u);
  EXPECT_EQ(start_.Read("Tarvelmond.txt"), "TIT=T\r\nCM1=\r\nCM2=\r\nCRA=\r\nNAM=Item\r\nNEND\r\n");
}

// A folder standing where the file should go: the file error, no success.
TEST_F(BuildCommandsTest, CreateTextThatCannotWriteShowsOnlyTheFileError) {
  start_.MakeFolder("Tarvelmond.txt");
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, 37832);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  RemoveDirectoryA(start_.File("Tarvelmond.txt").c_str());
}

// Until the archiver is built in, the archive steps say so and every
// sequence that needs them stops there, without its completion box.
TEST_F(BuildCommandsTest, ArchiveCommandsStopAtTheMissingArchiver) {
  OpenMainWindow();
  const struct {
    int command;
    bool writesText;
  } cases[] = {{37833, true}, {37834, false}, {37835, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    watcher_.Clear();
    DeleteFileA(start_.File("Tarvelmond.txt").c_str());
    watcher_.ExpectMessageBox("UNLHA32.DLL", IDOK);
    harness::SendCommand(window_, c.command);
    const std::vector<harness::ShownWindow> shown = watcher_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "UNLHA32.DLL");
    EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(GetFileAttributesA(start_.File("Tarvelmond.txt").c_str()) != INVALID_FILE_ATTRIBUTES, c.writesText);
  }
  DeleteFileA(start_.File("Tarvelmond.txt").c_str());
}

TEST_F(BuildCommandsTest, CreateAllStopsWhenTheDescriptionCannotBeWritten) {
  start_.MakeFolder("Tarvelmond.txt");
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, 37833);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  RemoveDirectoryA(start_.File("Tarvelmond.txt").c_str());
}
}  // namespace
