// The create menu: each build runs its steps in order, stops at the first one
// that failed or was cancelled, and reports completion only when every step
// succeeded. UNLHA32.DLL beside this test is a stand-in that records its
// calls (fake_unlha32.cpp).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/core/exchange_model.h"
#include "authoring/core/extract_options_file.h"
#include "authoring/win32/authoring_state.h"
#include "tests/authoring_win32/main_window_fixture.h"
#include "tests/support/win32/test_files.h"

namespace {

struct ArchiverCall {
  HWND window;
  std::string line;
  DWORD outputSize;
};

template <typename Function>
Function Proc(HMODULE dll, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// The controls of the stand-in library, found in the loaded UNLHA32.DLL.
class FakeArchiver {
 public:
  FakeArchiver() {
    HMODULE dll = GetModuleHandleA("UNLHA32.DLL");
    reset_ = Proc<decltype(reset_)>(dll, "FakeUnlhaReset");
    failAt_ = Proc<decltype(failAt_)>(dll, "FakeUnlhaFailAt");
    count_ = Proc<decltype(count_)>(dll, "FakeUnlhaCallCount");
    callAt_ = Proc<decltype(callAt_)>(dll, "FakeUnlhaCallAt");
  }
  bool Loaded() const { return reset_ && failAt_ && count_ && callAt_; }
  void Reset() const { reset_(); }
  void FailAt(int index, int result, const char* report) const { failAt_(index, result, report); }
  std::vector<ArchiverCall> Calls() const {
    std::vector<ArchiverCall> calls;
    for (int i = 0; i < count_(); ++i) {
      ArchiverCall call{};
      char line[2048] = {};
      callAt_(i, &call.window, line, &call.outputSize);
      call.line = line;
      calls.push_back(call);
    }
    return calls;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const ArchiverCall& call : Calls()) lines.push_back(call.line);
    return lines;
  }

 private:
  void(WINAPI* reset_)() = nullptr;
  void(WINAPI* failAt_)(int, int, LPCSTR) = nullptr;
  int(WINAPI* count_)() = nullptr;
  BOOL(WINAPI* callAt_)(int, HWND*, LPSTR, DWORD*) = nullptr;
};

// A message box or common dialog as the watcher thread saw it: its owner,
// its text and, for a file dialog, the entries of its file type list.
struct SeenWindow {
  HWND owner = nullptr;
  std::string text;
  std::vector<std::string> fileTypes;
  bool readOnlyBoxShown = true;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class BuildCommandsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(archiver_.Loaded()) << "UNLHA32.DLL beside the test is not the stand-in";
    archiver_.Reset();
  }
  void TearDown() override {
    for (const std::string& path : madeFiles_) DeleteFileA(path.c_str());
    RemoveDirectoryA(newFolder_.c_str());
    MainWindowFixture::TearDown();
  }

  // The new files of the package in a folder whose name ends in the byte
  // 0x5C (表), listed in the main window, and an item that names them.
  void ListNewFiles(const std::vector<std::string>& names) {
    newFolder_ = start_.File("新しい表");
    CreateDirectoryA(newFolder_.c_str(), nullptr);
    g_model.exchangeTable.items[0].name.Store("Item");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string path = newFolder_ + "\\" + names[i];
      WriteText(path, "new " + names[i]);
      AddRow(names[i], newFolder_, "4", "2024/01/01 00:00");
      g_model.exchangeTable.items[0].oldNames[i].Store(names[i]);
      g_model.exchangeTable.items[0].newNames[i].Store(names[i]);
    }
  }
  // A file removed at the end of the test.
  void WriteText(const std::string& path, const std::string& bytes) {
    test_support::WriteText(path, bytes);
    ASSERT_TRUE(test_support::FileExists(path)) << path;
    madeFiles_.push_back(path);
  }
  static bool Exists(const std::string& path) { return test_support::FileExists(path); }

  // Answers a file dialog of that caption with `path` (nullptr: cancel),
  // noting what it showed.
  void ExpectFileDialog(const char* caption, const char* path, SeenWindow* seen) {
    const std::string answer = path ? path : "";
    const bool cancel = path == nullptr;
    watcher_.ExpectDialog(caption, [answer, cancel, seen](HWND dialog) {
      seen->owner = GetWindow(dialog, GW_OWNER);
      HWND types = GetDlgItem(dialog, 0x470);
      const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) seen->fileTypes.push_back(harness::ComboBoxText(types, i));
      seen->text = harness::DialogItemText(dialog, 0x47C);
      HWND readOnly = GetDlgItem(dialog, 0x410);
      seen->readOnlyBoxShown = readOnly && IsWindowVisible(readOnly);
      if (!cancel) SendMessageA(GetDlgItem(dialog, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
      harness::PostDialogCommand(dialog, cancel ? IDCANCEL : IDOK);
    });
  }
  // Answers a message box of that caption with `button`, noting its owner
  // and text.
  void ExpectBox(const char* caption, int button, SeenWindow* seen) {
    watcher_.ExpectDialog(caption, [button, seen](HWND box) {
      seen->owner = GetWindow(box, GW_OWNER);
      seen->text = harness::DialogItemText(box, 0xFFFF);
      harness::PostDialogCommand(box, button);
    });
  }

  std::string Add(const std::string& stem, const std::string& file) const {
    return "a " + Quoted(stem) + " " + Quoted(file);
  }
  static std::string TemporaryFolder() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return folder;
  }

  FakeArchiver archiver_;
  TestFolder out_;
  std::string newFolder_;
  std::vector<std::string> madeFiles_;
};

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

TEST_F(BuildCommandsTest, CreateAllStopsWhenTheDescriptionCannotBeWritten) {
  start_.MakeFolder("Tarvelmond.txt");
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, 37833);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  EXPECT_TRUE(archiver_.Calls().empty());
  RemoveDirectoryA(start_.File("Tarvelmond.txt").c_str());
}

// The whole sequence: the save dialog, one add per listed file in list
// order, the applier program, the description, the options file, the
// convert of the whole path, and the archive it leaves behind deleted.
TEST_F(BuildCommandsTest, CreateAllAddsEveryFileThenConvertsAndDeletesTheArchive) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "ソフト.ini", "予定.txt"});
  const std::string archive = out_.File("upd");
  WriteText(archive + ".lzh", "left behind by the convert");
  SeenWindow dialog, done;
  ExpectFileDialog("圧縮ファイル名", archive.c_str(), &dialog);
  ExpectBox("実行ファイル作成", IDOK, &done);
  harness::SendCommand(window_, 37833);

  const std::string start = start_.Path();
  EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{
                                   Add(archive, newFolder_ + "\\a.dll"),
                                   Add(archive, newFolder_ + "\\ソフト.ini"),
                                   Add(archive, newFolder_ + "\\予定.txt"),
                                   Add(archive, start + "\\Tarvelmond.exe"),
                                   Add(archive, start + "\\Tarvelmond.txt"),
                                   Add(archive, start + "\\$"),
                                   "s -gw4 " + Quoted(archive),
                               }));
  for (const ArchiverCall& call : archiver_.Calls()) {
    EXPECT_EQ(call.window, window_);
    EXPECT_EQ(call.outputSize, 16384u);
  }
  EXPECT_EQ(dialog.owner, window_);
  EXPECT_EQ(dialog.fileTypes, (std::vector<std::string>{"lhaFile(*.lzh)", "ALLFile(*.*)"}));
  EXPECT_EQ(dialog.text, "");
  EXPECT_FALSE(dialog.readOnlyBoxShown);
  EXPECT_EQ(done.text, "実行ファイル作成出来ました。");
  EXPECT_EQ(done.owner, window_);
  EXPECT_FALSE(Exists(archive + ".lzh"));
  EXPECT_NE(start_.Read("Tarvelmond.txt").find("NAM=Item\r\nMOT=a.dll\r\n"), std::string::npos);
  const std::string options = start_.Read("$");
  EXPECT_EQ(options, FormatExtractOptions(TemporaryFolder()));
  EXPECT_EQ(options.size(), 212u + 2u * TemporaryFolder().size());
  EXPECT_EQ(g_model.archivePath.Str(), archive);
}

// "圧縮(&L)" then "自動起動設定(&S)" on the same archive: the adds name the
// stem up to the dot, the convert the whole chosen path, nothing is deleted.
TEST_F(BuildCommandsTest, CompressThenAutoStartConvertTheArchiveChosenAgain) {
  OpenMainWindow();
  ListNewFiles({"表.dll"});
  const std::string archive = out_.File("upd.lzh");
  const std::string stem = out_.File("upd.");
  SeenWindow save, compressed, open, converted;
  ExpectFileDialog("圧縮ファイル名", archive.c_str(), &save);
  ExpectBox("圧縮ファイル作成", IDOK, &compressed);
  harness::SendCommand(window_, 37834);
  EXPECT_EQ(compressed.text, "圧縮ファイル作成出来ました。");
  EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{
                                   Add(stem, newFolder_ + "\\表.dll"),
                                   Add(stem, start_.File("Tarvelmond.exe")),
                                   Add(stem, start_.File("Tarvelmond.txt")),
                               }));
  archiver_.Reset();
  WriteText(archive, "the archive");  // what the library made of the stem
  ExpectFileDialog("自己解答する圧縮ファイル", archive.c_str(), &open);
  ExpectBox("自己解凍ファイル作成", IDOK, &converted);
  harness::SendCommand(window_, 37835);
  EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{
                                   Add(stem, start_.File("$")),
                                   "s -gw4 " + Quoted(archive),
                               }));
  EXPECT_EQ(open.owner, window_);
  EXPECT_EQ(open.fileTypes, (std::vector<std::string>{"lhaFile(*.lzh)", "ALLFile(*.*)"}));
  EXPECT_FALSE(open.readOnlyBoxShown);
  EXPECT_EQ(converted.text, "自己解凍ファイル作成出来ました。");
  EXPECT_TRUE(Exists(archive));
  EXPECT_EQ(start_.Read("$"), FormatExtractOptions(TemporaryFolder()));
}

TEST_F(BuildCommandsTest, AnEmptyListAddsOnlyTheApplierFiles) {
  OpenMainWindow();
  const std::string archive = out_.File("empty");
  SeenWindow save, done;
  ExpectFileDialog("圧縮ファイル名", archive.c_str(), &save);
  ExpectBox("圧縮ファイル作成", IDOK, &done);
  harness::SendCommand(window_, 37834);
  EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{Add(archive, start_.File("Tarvelmond.exe")),
                                                         Add(archive, start_.File("Tarvelmond.txt"))}));
}

// A cancelled dialog ends its sequence: nothing more is added or converted
// and no completion is reported, also with an archive chosen before.
TEST_F(BuildCommandsTest, ACancelledDialogEndsTheSequenceWithoutCompletion) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  const std::string archive = out_.File("first");
  SeenWindow first, firstDone;
  ExpectFileDialog("圧縮ファイル名", archive.c_str(), &first);
  ExpectBox("圧縮ファイル作成", IDOK, &firstDone);
  harness::SendCommand(window_, 37834);
  ASSERT_EQ(archiver_.Calls().size(), 3u);

  const struct {
    int command;
    const char* dialog;
    std::vector<std::string> calls;
  } cases[] = {
      {37833, "圧縮ファイル名", {}},
      {37834, "圧縮ファイル名", {}},
      // The options were written and added before the open dialog.
      {37835, "自己解答する圧縮ファイル", {Add(archive, start_.File("$"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    archiver_.Reset();
    watcher_.Clear();
    SeenWindow cancelled;
    ExpectFileDialog(c.dialog, nullptr, &cancelled);
    harness::SendCommand(window_, c.command);
    EXPECT_EQ(archiver_.Lines(), c.calls);
    EXPECT_EQ(watcher_.Shown().size(), 1u);  // the dialog alone
    EXPECT_EQ(watcher_.ExpectNothingElse(), "");
  }
  EXPECT_EQ(g_model.archivePath.Str(), archive);
}

// A non-zero result shows the library's report in a warning box owned by the
// main window and ends the sequence there.
TEST_F(BuildCommandsTest, AFailedArchiverCallShowsItsReportAndEndsTheSequence) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "能力.dat"});
  const std::string archive = out_.File("upd");
  const struct {
    int failAt;
    const char* report;
  } cases[] = {
      {0, "ファイルを読めません: 表\\a.dll"},
      {1, ""},
      {4, "書き込めません"},  // the options file
      {5, "\"$\" がありません"},  // the convert: its archive stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt);
    archiver_.Reset();
    archiver_.FailAt(c.failAt, 3, c.report);
    watcher_.Clear();
    WriteText(archive + ".lzh", "archive");
    SeenWindow save, warning;
    ExpectFileDialog("圧縮ファイル名", archive.c_str(), &save);
    ExpectBox("UNLHA32.DLL", IDOK, &warning);
    harness::SendCommand(window_, 37833);
    EXPECT_EQ(archiver_.Calls().size(), static_cast<std::size_t>(c.failAt + 1));
    const std::vector<harness::ShownWindow> shown = watcher_.Shown();
    ASSERT_EQ(shown.size(), 2u);  // the dialog and the warning: no completion
    EXPECT_EQ(warning.owner, window_);
    EXPECT_EQ(warning.text.find(c.report), 0u) << warning.text;
    EXPECT_NE(warning.text.find("(UNLHA32.DLL の結果: 3)"), std::string::npos) << warning.text;
    EXPECT_TRUE(Exists(archive + ".lzh"));
  }
}

TEST_F(BuildCommandsTest, AFailedWarningCarriesItsIcon) {
  OpenMainWindow();
  archiver_.FailAt(0, 2, "書庫を読めません");
  SeenWindow save;
  ExpectFileDialog("圧縮ファイル名", out_.File("x").c_str(), &save);
  watcher_.ExpectMessageBox("UNLHA32.DLL", IDOK);
  harness::SendCommand(window_, 37834);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(shown[1].buttons, static_cast<UINT>(MB_OK));
  EXPECT_EQ(shown[1].text.find("書庫を読めません"), 0u);
}

// The archive the convert leaves behind cannot be deleted (a folder of that
// name): a file error names it and no completion follows.
TEST_F(BuildCommandsTest, AnUndeletableLeftBehindArchiveIsReported) {
  OpenMainWindow();
  const std::string archive = out_.File("upd");
  out_.MakeFolder("upd.lzh");
  SeenWindow save, error;
  ExpectFileDialog("圧縮ファイル名", archive.c_str(), &save);
  ExpectBox("ﾌｧｲﾙｴﾗｰ", IDOK, &error);
  harness::SendCommand(window_, 37833);
  EXPECT_EQ(archiver_.Calls().size(), 4u);
  EXPECT_NE(error.text.find(archive + ".lzh"), std::string::npos) << error.text;
  EXPECT_EQ(error.owner, window_);
  EXPECT_EQ(watcher_.Shown().size(), 2u);
}

// Before the first add: rows of one name and a deleted file stop with a
// message naming them, before the save dialog; nothing is added.
TEST_F(BuildCommandsTest, TheListIsCheckedBeforeTheFirstAdd) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "表.dll"});
  const struct {
    const char* name;
    bool keepFile;
    const char* named;
  } cases[] = {
      {"A.DLL", true, "A.DLL"},       // the archive would keep one of the two
      {"Tarvelmond.txt", true, "Tarvelmond.txt"},
      {"消えた予定.txt", false, "消えた予定.txt"},  // listed, then deleted
  };
  for (const auto& c : cases) {
    for (int command : {37833, 37834}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(command));
      archiver_.Reset();
      watcher_.Clear();
      TestFolder other;
      const std::string path = other.File(c.name);
      WriteText(path, "x");
      if (!c.keepFile) DeleteFileA(path.c_str());
      AddRow(c.name, other.Path(), "1", "2024/01/01 00:00");
      SeenWindow stop;
      ExpectBox("ファイル一覧の確認", IDOK, &stop);
      harness::SendCommand(window_, command);
      EXPECT_NE(stop.text.find(path), std::string::npos) << stop.text;
      EXPECT_EQ(stop.owner, window_);
      EXPECT_TRUE(archiver_.Calls().empty());
      EXPECT_EQ(watcher_.Shown().size(), 1u);
      EXPECT_EQ(watcher_.ExpectNothingElse(), "");
      ListView_DeleteItem(List(), harness::ListViewRowCount(List()) - 1);
      DeleteFileA(path.c_str());
    }
  }
}

// A pair whose new file is not listed asks first: No ends the build, Yes
// goes on to the save dialog.
TEST_F(BuildCommandsTest, ANewFileMissingFromTheListAsksWhetherToGoOn) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  g_model.exchangeTable.items[0].oldNames[1].Store("old.ini");
  g_model.exchangeTable.items[0].newNames[1].Store("ソフト.ini");
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    watcher_.Clear();
    archiver_.Reset();
    SeenWindow question, save;
    ExpectBox("ファイル一覧の確認", answer, &question);
    if (answer == IDYES) ExpectFileDialog("圧縮ファイル名", nullptr, &save);
    harness::SendCommand(window_, 37834);
    EXPECT_NE(question.text.find("Item: ソフト.ini"), std::string::npos) << question.text;
    EXPECT_EQ(watcher_.Shown().size(), answer == IDYES ? 2u : 1u);
    EXPECT_EQ(watcher_.ExpectNothingElse(), "");
    EXPECT_TRUE(archiver_.Calls().empty());
  }
  // The question's buttons and icon.
  watcher_.Clear();
  watcher_.ExpectMessageBox("ファイル一覧の確認", IDNO);
  harness::SendCommand(window_, 37834);
  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].buttons, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(watcher_.Shown()[0].icon, static_cast<UINT>(MB_ICONWARNING));
}

// A folder standing where "$" should go: the file error; nothing is added.
TEST_F(BuildCommandsTest, AutoStartStopsWhenTheOptionsFileCannotBeWritten) {
  start_.MakeFolder("$");
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, 37835);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  EXPECT_TRUE(archiver_.Calls().empty());
  RemoveDirectoryA(start_.File("$").c_str());
}
}  // namespace
