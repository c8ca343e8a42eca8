// New, Open, Save and Save As through the real common dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/core/exchange_model.h"
#include "authoring/win32/main_window.h"
#include "tests/authoring_win32/main_window_fixture.h"

namespace {
using ProjectCommandsTest = MainWindowFixture;

// One row, title T, creator K, one item with one pair: 109 bytes.
const char kExampleProject[] =
    "1\r\na.dll C:\\New 512 1999/01/02 03:04 \r\nTIT=T\r\nCM1=\r\nCM2=\r\nCRA=K\r\n"
    "NAM=Item\r\nMOT=a.dll\r\nNEW=a.dll\r\nFEND\r\nNEND\r\n";

void FillExampleModel(AuthoringModel& model) {
  model.titleBlock.title.Store("T");
  model.titleBlock.creator.Store("K");
  model.exchangeTable.items[0].name.Store("Item");
  model.exchangeTable.items[0].oldNames[0].Store("a.dll");
  model.exchangeTable.items[0].newNames[0].Store("a.dll");
}

TEST_F(ProjectCommandsTest, SaveAsWritesTheProjectAndShowsItsPath) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  FillExampleModel(model_);
  watcher_.ExpectFileDialog("タイマーデーターの書込", start_.File("example.ini").c_str());
  harness::SendCommand(window_, IDM_SAVE_PROJECT_AS);

  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].kind, harness::WindowKind::kFileDialog);
  EXPECT_EQ(sizeof kExampleProject - 1, 109u);
  EXPECT_EQ(start_.Read("example.ini"), kExampleProject);
  EXPECT_EQ(model_.projectPath.Str(), start_.File("example.ini"));
  EXPECT_EQ(harness::StatusBarText(StatusBar()), start_.File("example.ini"));
}

TEST_F(ProjectCommandsTest, SaveAsAppendsIniUnlessTheNameEndsInIniOrINI) {
  OpenMainWindow();
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"proj", "proj.ini"}, {"proj.ini", "proj.ini"}, {"proj.INI", "proj.INI"}, {"x.Ini", "x.Ini.ini"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    watcher_.ExpectFileDialog("タイマーデーターの書込", start_.File(c.chosen).c_str());
    harness::SendCommand(window_, IDM_SAVE_PROJECT_AS);
    EXPECT_EQ(model_.projectPath.Str(), start_.File(c.written));
    EXPECT_EQ(start_.Read(c.written), "0\r\nTIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\n");
    DeleteFileA(start_.File(c.written).c_str());
  }
}

// A chosen path with no room left for ".ini" is refused, not cut into the
// name of some other file.
TEST_F(ProjectCommandsTest, SaveAsRefusesAPathTooLongForTheExtension) {
  OpenMainWindow();
  model_.projectPath.Store(start_.File("before.ini"));
  const std::string folder = start_.File(std::string(200, 'f'));
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string chosen = folder + "\\" + std::string(253 - folder.size() - 1, 'n');
  ASSERT_EQ(chosen.size(), 253u);
  watcher_.ExpectFileDialog("タイマーデーターの書込", chosen.c_str());
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, IDM_SAVE_PROJECT_AS);

  EXPECT_EQ(Captions(watcher_.Shown()).back(), "ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません");
  EXPECT_EQ(model_.projectPath.Str(), start_.File("before.ini"));
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  int entries = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do ++entries;
    while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  EXPECT_EQ(entries, 2);  // "." and ".." only
  RemoveDirectoryA(folder.c_str());
}

// A path longer than the dialog's 256-byte buffer is refused with the file
// error, not taken for a cancel.
TEST_F(ProjectCommandsTest, OpenAndSaveAsRefuseAPathLongerThanTheBuffer) {
  OpenMainWindow();
  AddRow("kept.txt", "C:\\Kept", "3", "2000/01/01 00:00");
  model_.projectPath.Store(start_.File("before.ini"));
  const std::string folder = start_.File(std::string(239 - start_.Path().size(), 'd'));
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string chosen = folder + "\\" + std::string(12, 'n') + ".ini";
  ASSERT_EQ(chosen.size(), 257u);
  const struct {
    int command;
    const char* title;
  } cases[] = {{IDM_OPEN_PROJECT, "タイマーデーターの読込"}, {IDM_SAVE_PROJECT_AS, "タイマーデーターの書込"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    watcher_.Clear();
    watcher_.ExpectFileDialog(c.title, chosen.c_str());
    watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
    harness::SendCommand(window_, c.command);
    EXPECT_EQ(Captions(watcher_.Shown()).back(), "ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません");
    EXPECT_EQ(model_.projectPath.Str(), start_.File("before.ini"));
    EXPECT_EQ(Rows().size(), 1u);
  }
  EXPECT_EQ(GetFileAttributesA(chosen.c_str()), INVALID_FILE_ATTRIBUTES);
  RemoveDirectoryA(folder.c_str());
}

TEST_F(ProjectCommandsTest, SaveAsCancelledChangesNothing) {
  OpenMainWindow();
  model_.projectPath.Store(start_.File("before.ini"));
  watcher_.ExpectFileDialog("タイマーデーターの書込", nullptr);
  harness::SendCommand(window_, IDM_SAVE_PROJECT_AS);
  EXPECT_EQ(model_.projectPath.Str(), start_.File("before.ini"));
  EXPECT_EQ(GetFileAttributesA(start_.File("before.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProjectCommandsTest, SaveWritesToTheProjectPathWithoutADialog) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  FillExampleModel(model_);
  model_.projectPath.Store(start_.File("p.ini"));
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  EXPECT_TRUE(watcher_.Shown().empty());
  EXPECT_EQ(start_.Read("p.ini"), kExampleProject);
  EXPECT_EQ(harness::StatusBarText(StatusBar()), start_.File("p.ini"));
}

TEST_F(ProjectCommandsTest, SaveWithoutProjectPathShowsTheFileError) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  // With an empty path the save fails like any other that cannot open its file. It does not turn
  // into Save As: the one window shown below is the message box.
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "ﾌｧｲﾙが開けません");
  EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(shown[0].buttons, static_cast<UINT>(MB_OK));
}

TEST_F(ProjectCommandsTest, FailedSaveLeavesTheSavedProjectAsItWas) {
  start_.Write("kept.ini", kExampleProject);
  start_.MakeReadOnly("kept.ini");
  OpenMainWindow();
  AddRow("b.dll", "D:\\Other", "1", "2000/01/01 00:00");
  model_.projectPath.Store(start_.File("kept.ini"));
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "ﾌｧｲﾙが開けません");
  EXPECT_EQ(start_.Read("kept.ini"), kExampleProject);
}

TEST_F(ProjectCommandsTest, OpenReplacesTheModelAndShowsThePath) {
  start_.Write("example.ini", kExampleProject);
  OpenMainWindow();
  AddRow("old.txt", "C:\\Old", "1", "2000/01/01 00:00");
  AddRow("old2.txt", "C:\\Old", "2", "2000/01/01 00:00");
  model_.titleBlock.comment1.Store("old comment");
  model_.exchangeTable.items[1].name.Store("Old item");
  watcher_.ExpectFileDialog("タイマーデーターの読込", start_.File("example.ini").c_str());
  harness::SendCommand(window_, IDM_OPEN_PROJECT);

  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"a.dll", "C:\\New", "512", "1999/01/02 03:04"}}));
  EXPECT_EQ(model_.titleBlock.title.Str(), "T");
  EXPECT_EQ(model_.titleBlock.comment1.Str(), "");
  EXPECT_EQ(model_.exchangeTable.items[0].oldNames[0].Str(), "a.dll");
  EXPECT_EQ(model_.exchangeTable.items[1].name.Str(), "");
  EXPECT_EQ(harness::StatusBarText(StatusBar()), start_.File("example.ini"));
}

// The model, the project path and the status bar stay as they were, so
// the next save writes where it wrote before and never over the file that
// failed to open: one that is not there, or another project that another
// program holds without sharing.
TEST_F(ProjectCommandsTest, FailedOpenKeepsTheModelAndThePathAndSaveLeavesTheOtherFileAlone) {
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"missing.ini", false}, {"予定.ini", true}};
  start_.Write("予定.ini", kExampleProject);
  OpenMainWindow();
  AddRow("kept.txt", "C:\\Kept", "3", "2000/01/01 00:00");
  model_.titleBlock.title.Store("kept");
  model_.projectPath.Store(start_.File("before.ini"));
  ShowProjectPath(Parts());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    watcher_.Clear();
    {
      FileHeldElsewhere held(start_.File("予定.ini"), GENERIC_READ | GENERIC_WRITE, 0);
      ASSERT_TRUE(held.Held());
      watcher_.ExpectFileDialog("タイマーデーターの読込", start_.File(c.name).c_str());
      watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
      harness::SendCommand(window_, IDM_OPEN_PROJECT);
      EXPECT_EQ(Captions(watcher_.Shown()).back(), "ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません");
      EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"kept.txt", "C:\\Kept", "3", "2000/01/01 00:00"}}));
      EXPECT_EQ(model_.titleBlock.title.Str(), "kept");
      EXPECT_EQ(model_.projectPath.Str(), start_.File("before.ini"));
      RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      EXPECT_EQ(harness::StatusBarText(StatusBar()), start_.File("before.ini"));
    }
    harness::SendCommand(window_, IDM_SAVE_PROJECT);
    EXPECT_EQ(start_.Read("before.ini"),
              "1\r\nkept.txt C:\\Kept 3 2000/01/01 00:00 \r\nTIT=kept\r\nCM1=\r\nCM2=\r\nCRA=\r\n");
    EXPECT_EQ(start_.Read(c.name), c.exists ? kExampleProject : "<missing>");
  }
}

// A path of 254 bytes (its folder far longer than a system temporary name
// leaves room for, its name ending in the trail byte 0x5C) saves, saves
// again over itself and opens, and only the project file is left in its
// folder.
TEST_F(ProjectCommandsTest, ProjectPathOf254BytesSavesReopensAndLeavesNoTemporaryFile) {
  const std::string name = "表";
  const std::string inner(254 - name.size() - 1 - start_.Path().size() - 1, 'd');
  ASSERT_TRUE(CreateDirectoryA(start_.File(inner).c_str(), nullptr));
  const std::string path = start_.File(inner) + "\\" + name;
  ASSERT_EQ(path.size(), 254u);
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  FillExampleModel(model_);
  model_.projectPath.Store(path);
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  EXPECT_EQ(start_.Read(inner + "\\" + name), kExampleProject);
  model_.titleBlock.comment1.Store("again");
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  EXPECT_TRUE(watcher_.Shown().empty());  // no file error
  EXPECT_EQ(harness::StatusBarText(StatusBar()), path);

  harness::SendCommand(window_, IDM_NEW_PROJECT);
  watcher_.ExpectFileDialog("タイマーデーターの読込", path.c_str());
  harness::SendCommand(window_, IDM_OPEN_PROJECT);
  EXPECT_EQ(model_.titleBlock.comment1.Str(), "again");
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(model_.projectPath.Str(), path);
  EXPECT_EQ(start_.Names(inner), std::vector<std::string>{name});
  DeleteFileA(path.c_str());
  RemoveDirectoryA(start_.File(inner).c_str());
}

// Another program keeps the project open, sharing reading and writing (as
// an editor does): it opens, and a save writes the model into it.
TEST_F(ProjectCommandsTest, ProjectHeldOpenByAnotherProgramOpensAndSaves) {
  start_.Write("能力.ini", kExampleProject);
  OpenMainWindow();
  FileHeldElsewhere held(start_.File("能力.ini"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(held.Held());
  watcher_.ExpectFileDialog("タイマーデーターの読込", start_.File("能力.ini").c_str());
  harness::SendCommand(window_, IDM_OPEN_PROJECT);
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"a.dll", "C:\\New", "512", "1999/01/02 03:04"}}));
  EXPECT_EQ(model_.titleBlock.title.Str(), "T");

  model_.titleBlock.title.Store("U");
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  EXPECT_EQ(watcher_.Shown().size(), 1u);  // the open dialog; no file error
  std::string expected = kExampleProject;
  expected.replace(expected.find("TIT=T"), 5, "TIT=U");
  EXPECT_EQ(start_.Read("能力.ini"), expected);
  EXPECT_EQ(start_.Names(), std::vector<std::string>{"能力.ini"});
}

TEST_F(ProjectCommandsTest, OpenCancelledChangesNothing) {
  OpenMainWindow();
  AddRow("kept.txt", "C:\\Kept", "3", "2000/01/01 00:00");
  watcher_.ExpectFileDialog("タイマーデーターの読込", nullptr);
  harness::SendCommand(window_, IDM_OPEN_PROJECT);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_TRUE(model_.projectPath.Empty());
}

TEST_F(ProjectCommandsTest, NewEmptiesTheModelAndThePathButKeepsTheLastUsedFolder) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  FillExampleModel(model_);
  model_.titleBlock.comment2.Store("c2");
  model_.exchangeTable.items[99].newNames[99].Store("last");
  model_.projectPath.Store(start_.File("p.ini"));
  model_.lastUsedFolder.Store("C:\\Data");
  ShowProjectPath(Parts());
  harness::SendCommand(window_, IDM_NEW_PROJECT);

  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(model_.titleBlock.title.Empty() && model_.titleBlock.comment2.Empty() &&
              model_.titleBlock.creator.Empty());
  EXPECT_TRUE(model_.exchangeTable.items[0].name.Empty());
  EXPECT_TRUE(model_.exchangeTable.items[0].oldNames[0].Empty());
  EXPECT_TRUE(model_.exchangeTable.items[99].newNames[99].Empty());
  EXPECT_TRUE(model_.projectPath.Empty());
  EXPECT_EQ(model_.lastUsedFolder.Str(), "C:\\Data");
  EXPECT_EQ(harness::StatusBarText(StatusBar()), "");
  EXPECT_TRUE(watcher_.Shown().empty());
}

// Save, New, Open: the same rows and texts come back.
TEST_F(ProjectCommandsTest, SavedProjectReopensWhole) {
  OpenMainWindow();
  AddRow("表示.dll", "C:\\ソフト", "-1294967296", "2001/09/30 07:05");
  AddRow("b.txt", "C:\\", "0", "2020/02/29 23:59");
  model_.titleBlock.title.Store("タイトル");
  model_.exchangeTable.items[0].name.Store("項目");
  model_.exchangeTable.items[0].newNames[0].Store("表示.dll");
  model_.projectPath.Store(start_.File("round.ini"));
  harness::SendCommand(window_, IDM_SAVE_PROJECT);
  const std::vector<std::vector<std::string>> saved = Rows();
  harness::SendCommand(window_, IDM_NEW_PROJECT);
  watcher_.ExpectFileDialog("タイマーデーターの読込", start_.File("round.ini").c_str());
  harness::SendCommand(window_, IDM_OPEN_PROJECT);
  EXPECT_EQ(Rows(), saved);
  EXPECT_EQ(model_.titleBlock.title.Str(), "タイトル");
  EXPECT_EQ(model_.exchangeTable.items[0].name.Str(), "項目");
  EXPECT_EQ(model_.exchangeTable.items[0].oldNames[0].Str(), "");
  EXPECT_EQ(model_.exchangeTable.items[0].newNames[0].Str(), "表示.dll");
}
}  // namespace
