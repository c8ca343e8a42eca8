// The create menu: each build runs its steps in order, stops at the first one
// that failed or was cancelled, and reports completion only when every step
// succeeded. UNLHA32.DLL beside this test is a stand-in that records its
// calls (fake_unlha32.cpp).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/core/listed_file_checks.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/core/exchange_model.h"
#include "authoring/core/extract_options_file.h"
#include "tests/authoring_win32/main_window_fixture.h"
#include "common/path_text.h"
#include "tests/support/test_folder.h"
#include "tests/support/win32/test_files.h"

namespace {

struct ArchiverCall {
  HWND window;
  std::string line;
  DWORD outputSize;
  int archiveBefore;  // an add's archive: its size before the call, -1 when not there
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
    archiveBefore_ = Proc<decltype(archiveBefore_)>(dll, "FakeUnlhaArchiveBefore");
  }
  bool Loaded() const { return reset_ && failAt_ && count_ && callAt_ && archiveBefore_; }
  void Reset() const { reset_(); }
  void FailAt(int index, int result, const char* report) const { failAt_(index, result, report); }
  std::vector<ArchiverCall> Calls() const {
    std::vector<ArchiverCall> calls;
    for (int i = 0; i < count_(); ++i) {
      ArchiverCall call{};
      char line[2048] = {};
      callAt_(i, &call.window, line, &call.outputSize);
      call.line = line;
      call.archiveBefore = archiveBefore_(i);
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
  int(WINAPI* archiveBefore_)(int) = nullptr;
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
    model_.exchangeTable.items[0].name.Store("Item");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string path = newFolder_ + "\\" + names[i];
      WriteText(path, "new " + names[i]);
      AddRow(names[i], newFolder_, "4", "2024/01/01 00:00");
      model_.exchangeTable.items[0].oldNames[i].Store(names[i]);
      model_.exchangeTable.items[0].newNames[i].Store(names[i]);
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
  // What the stand-in writes for a package of these entries.
  static std::string PackageOf(const std::vector<std::string>& entries) {
    std::string bytes = "sfx\n";
    for (const std::string& entry : entries) bytes += entry + "\n";
    return bytes;
  }
  // The archive that the first add of the calls named.
  std::string ArchiveOfFirstAdd() const {
    const std::vector<std::string> lines = archiver_.Lines();
    if (lines.empty() || lines[0].rfind("a \"", 0) != 0) return "";
    return lines[0].substr(3, lines[0].find('"', 3) - 3);
  }
  // ALL作成 named `path`, answered with はい when it asks about an existing
  // package; true when it said it was done. The error boxes it showed, as
  // "caption|text", are left in errors_.
  bool CreateAll(const std::string& path, bool asksToReplace = false) {
    watcher_.Clear();
    SeenWindow save, question, done, fileError, archiverError;
    ExpectFileDialog("圧縮ファイル名", path.c_str(), &save);
    if (asksToReplace) ExpectBox("パッケージの名前", IDYES, &question);
    ExpectBox("実行ファイル作成", IDOK, &done);
    ExpectBox("ﾌｧｲﾙｴﾗｰ", IDOK, &fileError);
    ExpectBox("UNLHA32.DLL", IDOK, &archiverError);
    harness::SendCommand(window_, IDM_BUILD_ALL);
    watcher_.Clear();  // of the three boxes only one comes
    errors_.clear();
    if (!fileError.text.empty()) errors_.push_back("ﾌｧｲﾙｴﾗｰ|" + fileError.text);
    if (!archiverError.text.empty()) errors_.push_back("UNLHA32.DLL|" + archiverError.text);
    return done.text == "実行ファイル作成出来ました。";
  }
  // The watcher records a window just after it has answered it: what it
  // showed once the record of the last one is there.
  std::vector<harness::ShownWindow> ShownAtLeast(std::size_t count) {
    harness::PumpMessagesUntil([this, count] { return watcher_.Shown().size() >= count; }, 5000);
    return watcher_.Shown();
  }
  static std::string TemporaryFolder() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return folder;
  }

  FakeArchiver archiver_;
  TestFolder out_;
  std::vector<std::string> errors_;
  std::string newFolder_;
  std::vector<std::string> madeFiles_;
};

TEST_F(BuildCommandsTest, CreateTextWritesTheDescriptionIntoTheStartFolderAndSaysSo) {
  OpenMainWindow();
  model_.titleBlock.title.Store("T");
  model_.exchangeTable.items[0].name.Store("Item");
  TestFolder elsewhere;
  ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));  // as a file dialog leaves it
  watcher_.ExpectMessageBox("Text作成", IDOK);
  harness::SendCommand(window_, IDM_BUILD_TEXT);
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
  harness::SendCommand(window_, IDM_BUILD_TEXT);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  RemoveDirectoryA(start_.File("Tarvelmond.txt").c_str());
}

TEST_F(BuildCommandsTest, CreateAllStopsWhenTheDescriptionCannotBeWritten) {
  start_.MakeFolder("Tarvelmond.txt");
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, IDM_BUILD_ALL);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  EXPECT_TRUE(archiver_.Calls().empty());
  RemoveDirectoryA(start_.File("Tarvelmond.txt").c_str());
}

// The whole sequence: the save dialog, one add per listed file in list
// order, the applier program, the description, the options file, all into a
// fresh archive beside the package, its convert, and the package in place.
// An archive of the package's name that is there already stays as it was.
TEST_F(BuildCommandsTest, CreateAllAddsEveryFileToAFreshArchiveAndConvertsItIntoThePackage) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "ソフト.ini", "予定.txt"});
  const std::string archive = out_.File("upd");
  WriteText(archive + ".lzh", "the author's own archive");
  SeenWindow dialog, done;
  ExpectFileDialog("圧縮ファイル名", archive.c_str(), &dialog);
  ExpectBox("実行ファイル作成", IDOK, &done);
  harness::SendCommand(window_, IDM_BUILD_ALL);

  const std::string start = start_.Path();
  const std::string fresh = ArchiveOfFirstAdd();
  EXPECT_EQ(FolderOfPath(fresh), out_.Path());
  EXPECT_EQ(fresh.substr(fresh.size() - 4), ".lzh");
  EXPECT_NE(fresh, archive + ".lzh");
  EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{
                                   Add(fresh, newFolder_ + "\\a.dll"),
                                   Add(fresh, newFolder_ + "\\ソフト.ini"),
                                   Add(fresh, newFolder_ + "\\予定.txt"),
                                   Add(fresh, start + "\\Tarvelmond.exe"),
                                   Add(fresh, start + "\\Tarvelmond.txt"),
                                   Add(fresh, start + "\\Tarvelmond.ver"),
                                   Add(fresh, start + "\\$"),
                                   "s -gw4 " + Quoted(fresh),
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
  EXPECT_EQ(out_.Names(), (std::vector<std::string>{"upd.exe", "upd.lzh"}));
  EXPECT_EQ(test_support::ReadText(archive + ".exe"),
            PackageOf({"a.dll", "ソフト.ini", "予定.txt", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
  EXPECT_EQ(test_support::ReadText(archive + ".lzh"), "the author's own archive");
  EXPECT_NE(start_.Read("Tarvelmond.txt").find("NAM=Item\r\nMOT=a.dll\r\n"), std::string::npos);
  const std::string options = start_.Read("$");
  EXPECT_EQ(options, FormatExtractOptions(TemporaryFolder()));
  EXPECT_EQ(options.size(), 212u + 2u * TemporaryFolder().size());
  EXPECT_EQ(model_.archivePath.Str(), archive);
  DeleteFileA((archive + ".exe").c_str());
}

// The fresh archive is made new and empty by the build before its first
// add: a file another program puts under the name it chose is never the one
// the adds fill, for no name is chosen that is there.
TEST_F(BuildCommandsTest, CreateAllMakesItsFreshArchiveNewAndEmptyBeforeTheFirstAdd) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  ASSERT_TRUE(CreateAll(out_.File("upd")));
  const std::vector<ArchiverCall> calls = archiver_.Calls();
  // a.dll, Tarvelmond.exe, Tarvelmond.txt, Tarvelmond.ver, "$", the convert.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].archiveBefore, 0);
  EXPECT_EQ(calls[1].archiveBefore, static_cast<int>(std::string("a.dll\n").size()));
  const std::string fresh(NameOfPath(ArchiveOfFirstAdd()));
  EXPECT_EQ(fresh.rfind("~stv", 0), 0u) << fresh;
  EXPECT_EQ(out_.Names(), std::vector<std::string>{"upd.exe"});
  DeleteFileA(out_.File("upd.exe").c_str());
}

// Whatever the chosen name ends in, the package is the executable of the
// archive the adds filled: an LZH file of another name that is there is
// never converted, and a name ending in .exe names the package itself, also
// when the build is made again.
TEST_F(BuildCommandsTest, CreateAllConvertsTheArchiveItsAddsFilled) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  const std::vector<std::string> entries = {"a.dll", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"};
  WriteText(out_.File("pkg.lha"), "old entries\n");
  ASSERT_TRUE(CreateAll(out_.File("pkg.lha")));
  EXPECT_EQ(test_support::ReadText(out_.File("pkg.exe")), PackageOf(entries));
  EXPECT_EQ(test_support::ReadText(out_.File("pkg.lha")), "old entries\n");
  EXPECT_EQ(out_.Names(), (std::vector<std::string>{"pkg.exe", "pkg.lha"}));

  for (bool again : {false, true}) {
    SCOPED_TRACE(again);
    archiver_.Reset();
    ASSERT_TRUE(CreateAll(out_.File("upd.exe"), again));
    EXPECT_EQ(archiver_.Lines().back(), "s -gw4 " + Quoted(ArchiveOfFirstAdd()));
    EXPECT_EQ(test_support::ReadText(out_.File("upd.exe")), PackageOf(entries));
    EXPECT_EQ(out_.Names(), (std::vector<std::string>{"pkg.exe", "pkg.lha", "upd.exe"}));
  }
  DeleteFileA(out_.File("pkg.exe").c_str());
  DeleteFileA(out_.File("upd.exe").c_str());
}

// A package that cannot take the place of NAME.exe (another program holds
// it open): the error names it, and the fresh archive goes with the
// failure, so the next build ships the rows listed then and nothing else.
TEST_F(BuildCommandsTest, ARebuildAfterAFailedOneShipsOnlyTheRowsListedThen) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "secret.txt"});
  const std::string package = out_.File("upd.exe");
  ASSERT_TRUE(CreateAll(out_.File("upd")));
  EXPECT_EQ(test_support::ReadText(package),
            PackageOf({"a.dll", "secret.txt", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
  {
    FileHeldElsewhere held(package, GENERIC_READ, 0);
    ASSERT_TRUE(held.Held());
    EXPECT_FALSE(CreateAll(out_.File("upd"), true));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].find("ﾌｧｲﾙｴﾗｰ|"), 0u) << errors_[0];
    EXPECT_NE(errors_[0].find(package), std::string::npos) << errors_[0];
    EXPECT_EQ(out_.Names(), std::vector<std::string>{"upd.exe"});
  }
  ListView_DeleteItem(List(), 1);
  model_.exchangeTable.items[0].oldNames[1].Clear();
  model_.exchangeTable.items[0].newNames[1].Clear();
  ASSERT_TRUE(CreateAll(out_.File("upd"), true));
  EXPECT_EQ(test_support::ReadText(package), PackageOf({"a.dll", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
  EXPECT_EQ(out_.Names(), std::vector<std::string>{"upd.exe"});
  DeleteFileA(package.c_str());
}

// A package whose archive or executable would be a listed file or one of
// the start folder's package files is refused with the file's name before
// anything is added, by 圧縮 as by ALL作成; the file stays as it was.
TEST_F(BuildCommandsTest, APackageNamedLikeAListedOrACarriedFileIsRefused) {
  WriteText(start_.File("Tarvelmond.exe"), "the applier");
  OpenMainWindow();
  ListNewFiles({"app.exe", "data.lzh", "表.dll"});
  const struct {
    std::string chosen, clash;
  } cases[] = {
      {start_.File("Tarvelmond"), start_.File("Tarvelmond.exe")},
      {start_.File("tarvelmond.lzh"), start_.File("Tarvelmond.exe")},
      {newFolder_ + "\\app", newFolder_ + "\\app.exe"},
      {newFolder_ + "\\APP.EXE", newFolder_ + "\\app.exe"},
      {newFolder_ + "\\data", newFolder_ + "\\data.lzh"},
  };
  for (const auto& c : cases) {
    for (int command : {IDM_BUILD_ALL, IDM_BUILD_ARCHIVE}) {
      SCOPED_TRACE(c.chosen + " " + std::to_string(command));
      const std::string before = test_support::ReadText(c.clash);
      archiver_.Reset();
      watcher_.Clear();
      SeenWindow save, refusal;
      ExpectFileDialog("圧縮ファイル名", c.chosen.c_str(), &save);
      ExpectBox("パッケージの名前", IDOK, &refusal);
      harness::SendCommand(window_, command);
      EXPECT_NE(refusal.text.find(c.clash), std::string::npos) << refusal.text;
      EXPECT_EQ(refusal.owner, window_);
      EXPECT_TRUE(archiver_.Calls().empty());
      EXPECT_EQ(ShownAtLeast(2).size(), 2u);  // no completion
      EXPECT_EQ(watcher_.ExpectNothingElse(), "");
      EXPECT_EQ(test_support::ReadText(c.clash), before);
    }
  }
  EXPECT_EQ(model_.archivePath.Str(), "");
}

// An existing NAME.exe that is no file of the list is replaced only after
// the author says yes; いいえ, the default, ends the build with nothing
// written. 圧縮 writes no executable and does not ask.
TEST_F(BuildCommandsTest, AnExistingPackageIsReplacedOnlyAfterTheAuthorAgrees) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  const std::string package = out_.File("upd.exe");
  WriteText(package, "an earlier package");
  int defaultButton = 0;
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    archiver_.Reset();
    watcher_.Clear();
    SeenWindow save, question;
    ExpectFileDialog("圧縮ファイル名", out_.File("upd").c_str(), &save);
    watcher_.ExpectDialog("パッケージの名前", [answer, &question, &defaultButton](HWND box) {
      question.owner = GetWindow(box, GW_OWNER);
      question.text = harness::DialogItemText(box, 0xFFFF);
      for (int button : {IDYES, IDNO})
        if ((GetWindowLongA(GetDlgItem(box, button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) defaultButton = button;
      harness::PostDialogCommand(box, answer);
    });
    if (answer == IDYES) watcher_.ExpectMessageBox("実行ファイル作成", IDOK);
    harness::SendCommand(window_, IDM_BUILD_ALL);
    EXPECT_NE(question.text.find(package), std::string::npos) << question.text;
    EXPECT_EQ(question.owner, window_);
    EXPECT_EQ(defaultButton, IDNO);
    EXPECT_EQ(watcher_.ExpectNothingElse(), "");
    if (answer == IDNO) {
      EXPECT_TRUE(archiver_.Calls().empty());
      EXPECT_EQ(test_support::ReadText(package), "an earlier package");
      EXPECT_EQ(out_.Names(), std::vector<std::string>{"upd.exe"});
    } else {
      EXPECT_EQ(test_support::ReadText(package), PackageOf({"a.dll", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
    }
  }
  // The question's buttons and icon.
  watcher_.Clear();
  watcher_.ExpectFileDialog("圧縮ファイル名", out_.File("upd").c_str());
  watcher_.ExpectMessageBox("パッケージの名前", IDNO);
  harness::SendCommand(window_, IDM_BUILD_ALL);
  const std::vector<harness::ShownWindow> shown = ShownAtLeast(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].buttons, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(shown[1].icon, static_cast<UINT>(MB_ICONWARNING));
  // 圧縮 of the same name asks nothing.
  watcher_.Clear();
  watcher_.ExpectFileDialog("圧縮ファイル名", out_.File("upd").c_str());
  watcher_.ExpectMessageBox("圧縮ファイル作成", IDOK);
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
  EXPECT_EQ(Captions(ShownAtLeast(2)).back(), "圧縮ファイル作成|圧縮ファイル作成出来ました。");
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");
  DeleteFileA(out_.File("upd.lzh").c_str());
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
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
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
  harness::SendCommand(window_, IDM_BUILD_SELF_EXTRACT);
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
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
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
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
  ASSERT_EQ(archiver_.Calls().size(), 3u);

  const struct {
    int command;
    const char* dialog;
    std::vector<std::string> calls;
  } cases[] = {
      {IDM_BUILD_ALL, "圧縮ファイル名", {}},
      {IDM_BUILD_ARCHIVE, "圧縮ファイル名", {}},
      // The options were written and added before the open dialog.
      {IDM_BUILD_SELF_EXTRACT, "自己解答する圧縮ファイル", {Add(archive, start_.File("$"))}},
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
  EXPECT_EQ(model_.archivePath.Str(), archive);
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
      {5, "\"$\" がありません"},  // the convert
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
    harness::SendCommand(window_, IDM_BUILD_ALL);
    EXPECT_EQ(archiver_.Calls().size(), static_cast<std::size_t>(c.failAt + 1));
    const std::vector<harness::ShownWindow> shown = watcher_.Shown();
    ASSERT_EQ(shown.size(), 2u);  // the dialog and the warning: no completion
    EXPECT_EQ(warning.owner, window_);
    EXPECT_EQ(warning.text.find(c.report), 0u) << warning.text;
    EXPECT_NE(warning.text.find("(UNLHA32.DLL の結果: 3)"), std::string::npos) << warning.text;
    // What the build made went with it; the author's own archive stays.
    EXPECT_EQ(out_.Names(), std::vector<std::string>{"upd.lzh"});
    EXPECT_EQ(test_support::ReadText(archive + ".lzh"), "archive");
  }
}

// The options file cannot be written after the listed files were added: the
// file error, and the fresh archive is gone.
TEST_F(BuildCommandsTest, CreateAllThatCannotWriteTheOptionsLeavesNoArchive) {
  start_.MakeFolder("$");
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  EXPECT_FALSE(CreateAll(out_.File("upd")));
  EXPECT_EQ(errors_, std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"});
  EXPECT_EQ(archiver_.Calls().size(), 4u);  // a.dll, Tarvelmond.exe, Tarvelmond.txt, Tarvelmond.ver
  EXPECT_EQ(out_.Names(), std::vector<std::string>{});
  RemoveDirectoryA(start_.File("$").c_str());
}

TEST_F(BuildCommandsTest, AFailedWarningCarriesItsIcon) {
  OpenMainWindow();
  archiver_.FailAt(0, 2, "書庫を読めません");
  SeenWindow save;
  ExpectFileDialog("圧縮ファイル名", out_.File("x").c_str(), &save);
  watcher_.ExpectMessageBox("UNLHA32.DLL", IDOK);
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(shown[1].buttons, static_cast<UINT>(MB_OK));
  EXPECT_EQ(shown[1].text.find("書庫を読めません"), 0u);
}

// A folder of the package's archive name is no archive of this build: it
// is neither added to nor deleted, and the build goes on.
TEST_F(BuildCommandsTest, AFolderOfTheArchivesNameIsLeftAlone) {
  OpenMainWindow();
  out_.MakeFolder("upd.lzh");
  EXPECT_TRUE(CreateAll(out_.File("upd")));
  EXPECT_EQ(archiver_.Calls().size(), 5u);  // the four carried files and the convert
  EXPECT_EQ(out_.Names(), (std::vector<std::string>{"upd.exe", "upd.lzh"}));
  DeleteFileA(out_.File("upd.exe").c_str());
  RemoveDirectoryA(out_.File("upd.lzh").c_str());
}

// Before the first add: rows of one name and a deleted file stop with a
// message naming them, before the save dialog; nothing is added.
TEST_F(BuildCommandsTest, TheListIsCheckedBeforeTheFirstAdd) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "表.dll", "ａ.txt"});
  const struct {
    const char* name;
    bool keepFile;
    const char* named;
  } cases[] = {
      {"A.DLL", true, "A.DLL"},       // the archive would keep one of the two
      {"Ａ.TXT", true, "Ａ.TXT"},     // the extracted package would keep one of the two
      {"Tarvelmond.txt", true, "Tarvelmond.txt"},
      {"消えた予定.txt", false, "消えた予定.txt"},  // listed, then deleted
  };
  for (const auto& c : cases) {
    for (int command : {IDM_BUILD_ALL, IDM_BUILD_ARCHIVE}) {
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

// ALL作成 carries the version list: an old-version folder that cannot be
// read stops it before the save dialog, naming the folder; nothing is added.
// A readable one with 差分だけを入れる makes the delta and leaves out the
// new file it replaces.
TEST_F(BuildCommandsTest, CreateAllStopsWhenTheVersionListCannotBeMadeAndPacksDeltas) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  const std::string gone = out_.File("旧版の表");
  model_.oldVersions.folders[0].Store(gone);
  model_.oldVersions.count = 1;
  SeenWindow stop;
  ExpectBox("ファイル一覧の確認", IDOK, &stop);
  harness::SendCommand(window_, IDM_BUILD_ALL);
  EXPECT_EQ(stop.text, "旧版の一覧 (Tarvelmond.ver) が作れません:\r\n  " + gone + " (旧版フォルダが読めません)");
  EXPECT_TRUE(archiver_.Calls().empty());
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");

  TestFolder old;
  WriteText(old.File("a.dll"), "the old a.dll of 1.0");
  model_.oldVersions.folders[0].Store(old.Path());
  model_.oldVersions.deltasOnly = true;
  archiver_.Reset();
  ASSERT_TRUE(CreateAll(out_.File("upd")));
  const std::string start = start_.Path();
  const std::vector<std::string> lines = archiver_.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].find(newFolder_ + "\\a.dll"), std::string::npos) << "the new file went in whole";
  EXPECT_NE(lines[2].find(start + "\\Tarvelmond.ver"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(start + "\\~d0000000.dlt"), std::string::npos) << lines[3];
  EXPECT_NE(start_.Read("Tarvelmond.ver").find(" ~d0000000.dlt\r\n"), std::string::npos);
  EXPECT_FALSE(Exists(start_.File("~d0000000.dlt"))) << "the delta stays in the start folder";
  model_.oldVersions = OldVersionFolders();
  DeleteFileA(out_.File("upd.exe").c_str());
}

// The same file listed twice is no problem: the save dialog comes, with no
// box before it. A row that names a folder stops as a folder, not as a
// missing file.
TEST_F(BuildCommandsTest, TheSameFileListedTwiceBuildsAndAFolderRowStopsAsAFolder) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "表.dll"});
  AddRow("a.dll", newFolder_, "4", "2024/01/01 00:00");
  watcher_.Clear();
  SeenWindow save;
  ExpectFileDialog("圧縮ファイル名", nullptr, &save);
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
  EXPECT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");

  const std::string folder = newFolder_ + "\\ソ";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  AddRow("ソ", newFolder_, "0", "2024/01/01 00:00");
  watcher_.Clear();
  archiver_.Reset();
  SeenWindow stop;
  ExpectBox("ファイル一覧の確認", IDOK, &stop);
  harness::SendCommand(window_, IDM_BUILD_ALL);
  EXPECT_NE(stop.text.find(std::string(kFoldersProblem) + ":\r\n  " + folder), std::string::npos) << stop.text;
  EXPECT_EQ(stop.text.find(kMissingFilesProblem), std::string::npos) << stop.text;
  EXPECT_TRUE(archiver_.Calls().empty());
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");
  RemoveDirectoryA(folder.c_str());
}

// ALL作成 walks the package plan, whose checks judge names by the stub's
// own rule: a listed file of a name no user's machine extracts stops it
// before the save dialog, naming the file and the reason, and nothing is
// added.
TEST_F(BuildCommandsTest, CreateAllStopsAtANameTheStubWouldRefuseBeforeTheFirstAdd) {
  OpenMainWindow();
  ListNewFiles({"a.dll", "nul.txt"});
  SeenWindow stop;
  ExpectBox("ファイル一覧の確認", IDOK, &stop);
  harness::SendCommand(window_, IDM_BUILD_ALL);
  EXPECT_NE(stop.text.find(std::string(kBadNamesProblem) + ":\r\n  " + newFolder_ + "\\nul.txt"), std::string::npos)
      << stop.text;
  EXPECT_EQ(stop.owner, window_);
  EXPECT_TRUE(archiver_.Calls().empty());
  EXPECT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");
  EXPECT_EQ(out_.Names(), std::vector<std::string>{});
}

// A pair whose new file is not listed asks first: No ends the build, Yes
// goes on to the save dialog.
TEST_F(BuildCommandsTest, ANewFileMissingFromTheListAsksWhetherToGoOn) {
  OpenMainWindow();
  ListNewFiles({"a.dll"});
  model_.exchangeTable.items[0].oldNames[1].Store("old.ini");
  model_.exchangeTable.items[0].newNames[1].Store("ソフト.ini");
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    watcher_.Clear();
    archiver_.Reset();
    SeenWindow question, save;
    ExpectBox("ファイル一覧の確認", answer, &question);
    if (answer == IDYES) ExpectFileDialog("圧縮ファイル名", nullptr, &save);
    harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
    EXPECT_NE(question.text.find("Item: ソフト.ini"), std::string::npos) << question.text;
    EXPECT_EQ(watcher_.Shown().size(), answer == IDYES ? 2u : 1u);
    EXPECT_EQ(watcher_.ExpectNothingElse(), "");
    EXPECT_TRUE(archiver_.Calls().empty());
  }
  // The question's buttons and icon.
  watcher_.Clear();
  watcher_.ExpectMessageBox("ファイル一覧の確認", IDNO);
  harness::SendCommand(window_, IDM_BUILD_ARCHIVE);
  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].buttons, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(watcher_.Shown()[0].icon, static_cast<UINT>(MB_ICONWARNING));
}

// With no archive chosen since the start, 自動起動設定 asks for the archive
// first, adds "$" to it and converts it; a cancel there adds nothing.
TEST_F(BuildCommandsTest, AutoStartWithNoArchiveChosenAsksForItFirst) {
  OpenMainWindow();
  const std::string archive = out_.File("upd.lzh");
  WriteText(archive, "a.dll\n");  // made by 圧縮 in an earlier run of the tool
  SeenWindow open, done;
  ExpectFileDialog("自己解答する圧縮ファイル", archive.c_str(), &open);
  ExpectBox("自己解凍ファイル作成", IDOK, &done);
  harness::SendCommand(window_, IDM_BUILD_SELF_EXTRACT);
  EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{Add(out_.File("upd."), start_.File("$")),
                                                         "s -gw4 " + Quoted(archive)}));
  EXPECT_EQ(open.owner, window_);
  EXPECT_EQ(done.text, "自己解凍ファイル作成出来ました。");
  EXPECT_EQ(test_support::ReadText(out_.File("upd.exe")), PackageOf({"a.dll", "$"}));
  EXPECT_EQ(start_.Read("$"), FormatExtractOptions(TemporaryFolder()));
  EXPECT_EQ(model_.archivePath.Str(), "");

  archiver_.Reset();
  watcher_.Clear();
  SeenWindow cancelled;
  ExpectFileDialog("自己解答する圧縮ファイル", nullptr, &cancelled);
  harness::SendCommand(window_, IDM_BUILD_SELF_EXTRACT);
  EXPECT_TRUE(archiver_.Calls().empty());
  EXPECT_EQ(watcher_.Shown().size(), 1u);
  DeleteFileA(out_.File("upd.exe").c_str());
}

// 自動起動設定 with no archive chosen yet, whose convert fails: the archive
// of a typed name that did not exist, which the add of "$" made, goes
// again; an archive that was there keeps its entries and the "$" added.
TEST_F(BuildCommandsTest, AutoStartWhoseConvertFailsRemovesOnlyTheArchiveItMade) {
  OpenMainWindow();
  const std::string archive = out_.File("new.lzh");
  const struct {
    const char* what;
    bool existed;
  } cases[] = {{"a typed name that did not exist", false}, {"an archive made by 圧縮 earlier", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiver_.Reset();
    archiver_.FailAt(1, 2, "変換できません");
    watcher_.Clear();
    if (c.existed) WriteText(archive, "a.dll\n");
    SeenWindow open, warning;
    ExpectFileDialog("自己解答する圧縮ファイル", out_.File("new").c_str(), &open);
    ExpectBox("UNLHA32.DLL", IDOK, &warning);
    harness::SendCommand(window_, IDM_BUILD_SELF_EXTRACT);
    EXPECT_EQ(archiver_.Lines(), (std::vector<std::string>{Add(out_.File("new"), start_.File("$")),
                                                           "s -gw4 " + Quoted(archive)}));
    EXPECT_EQ(warning.text.find("変換できません"), 0u) << warning.text;
    EXPECT_EQ(watcher_.Shown().size(), 2u);  // the dialog and the warning: no completion
    if (c.existed) {
      EXPECT_EQ(out_.Names(), std::vector<std::string>{"new.lzh"});
      EXPECT_EQ(test_support::ReadText(archive), "a.dll\n$\n");
    } else {
      EXPECT_TRUE(out_.Names().empty());
    }
    DeleteFileA(archive.c_str());
  }
}

// A folder standing where "$" should go: the file error; nothing is added.
TEST_F(BuildCommandsTest, AutoStartStopsWhenTheOptionsFileCannotBeWritten) {
  start_.MakeFolder("$");
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
  harness::SendCommand(window_, IDM_BUILD_SELF_EXTRACT);
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  EXPECT_TRUE(archiver_.Calls().empty());
  RemoveDirectoryA(start_.File("$").c_str());
}
}  // namespace
