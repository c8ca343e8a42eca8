#include "authoring/core/listed_file_checks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archiver/lzh/archive.h"
#include "authoring/core/archive_commands.h"
#include "common/path_text.h"
#include "model_fixture.h"

namespace {

// A file list, an item of pairs and the files and folders that exist.
class ListedFileChecks : public ::testing::Test {
 protected:
  void List(const std::string& folder, const std::string& name, bool exists = true) {
    rows_.Append(name, folder, "1", "2024/01/01 00:00");
    if (exists) existing_.insert(JoinPath(folder, name));
  }
  // A row as the folder-add lists a subfolder: like a file, of size 0.
  void ListFolder(const std::string& folder, const std::string& name) {
    rows_.Append(name, folder, "0", "2024/01/01 00:00");
    folders_.insert(JoinPath(folder, name));
  }
  ListedFileProblems Check() {
    return CheckListedFiles(rows_, model_->exchangeTable, [this](const std::string& path) {
      return existing_.count(path) ? ListedPath::kFile : folders_.count(path) ? ListedPath::kFolder : ListedPath::kNothing;
    });
  }

  MemoryFileList rows_;
  std::set<std::string> existing_;
  std::set<std::string> folders_;
  std::unique_ptr<AuthoringModel> model_ = NewModel();
};

// Two rows in two folders: the package extracts both into one folder, so
// names that the file system takes for one stop, as the applier's search
// would take them for one too.
TEST_F(ListedFileChecks, NamesTheFileSystemTakesForOneStop) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"a.dll", "A.DLL", true},
      {"表.dll", "表.DLL", true},
      {"表.dll", "表.dl", false},
      {"ア", "ヂ", false},  // 0x83 0x41 and 0x83 0x61: a trail byte is never folded
      {"ソ", "ソ", true},
      {"予定.txt", "能力.txt", false},
      {"Ａ.txt", "ａ.txt", true},   // full-width Latin
      {"Ω.dat", "ω.dat", true},     // Greek
      {"Ы.dat", "ы.dat", true},     // Cyrillic; Ы ends in the byte 0x5C
      {"Ａ.txt", "A.txt", false},   // full-width is not ASCII
      {"ア.dll", "ァ.dll", false},  // kana have no case
      // One UTF-16 name to Windows: two codes of one character, Ⅰ and ⅰ.
      {"\x87\x54.txt", "\xFA\x4A.txt", true},  // Ⅰ
      {"\x87\x54.txt", "\xFA\x40.txt", true},  // Ⅰ and ⅰ
      {"\x87\x90", "\x81\xE0", true},          // ≒
      {"\xED\x40", "\xFA\x5C", true},          // 纊; 0xFA5C ends in 0x5C
      {"\x87\x54.txt", "\x87\x55.txt", false}, // Ⅰ and Ⅱ
  };
  for (const Case& c : cases) {
    rows_ = MemoryFileList();
    existing_.clear();
    List("C:\\one", c.a);
    List("C:\\two", c.b);
    const ListedFileProblems problems = Check();
    EXPECT_EQ(problems.MustStop(), c.same) << c.a << " " << c.b;
    EXPECT_EQ(problems.sameNames.size(), c.same ? 1u : 0u) << c.a << " " << c.b;
    // Whatever the archive itself takes for one (an add replaces it) stops too.
    EXPECT_TRUE(c.same || !lzh::SameEntryName(c.a, c.b)) << c.a << " " << c.b;
  }
}

TEST_F(ListedFileChecks, AListWhoseFilesExistAndCoverEveryPairPasses) {
  List("C:\\new", "a.dll");
  List("C:\\表", "ソフト.ini");
  List("C:\\", "B.DAT");
  model_->exchangeTable.items[0].name.Store("Item");
  SetPair(*model_, 0, 0, "a.dll", "a.dll");
  SetPair(*model_, 0, 1, "old.ini", "ソフト.ini");
  SetPair(*model_, 0, 2, "b.dat", "b.dat");  // listed as B.DAT: the same name for the file system
  List("C:\\new", "Ｃ.txt");
  SetPair(*model_, 0, 3, "c.txt", "ｃ.txt");
  const ListedFileProblems problems = Check();
  EXPECT_FALSE(problems.MustStop());
  EXPECT_FALSE(problems.NeedsConfirmation());
}

TEST_F(ListedFileChecks, RowsOfOneNameStopWithTheLaterPath) {
  List("C:\\one", "a.dll");
  List("C:\\能力", "表.dll");
  List("C:\\two", "A.DLL");
  List("C:\\予定", "表.dll");
  List("C:\\three", "b.dll");
  const ListedFileProblems problems = Check();
  EXPECT_TRUE(problems.MustStop());
  EXPECT_EQ(problems.sameNames, (std::vector<std::string>{"C:\\two\\A.DLL", "C:\\予定\\表.dll"}));
  const std::string message = StopMessage(problems);
  EXPECT_NE(message.find("C:\\two\\A.DLL"), std::string::npos);
  EXPECT_NE(message.find("C:\\予定\\表.dll"), std::string::npos);
}

// The file list may hold one file any number of times: it goes into the
// package once, at its last row, as the archive's add leaves it.
TEST_F(ListedFileChecks, TheSameFileListedAgainIsNoProblemAndIsPackedOnce) {
  List("C:\\new", "a.dll");
  List("C:\\表", "ソ.dll");
  List("C:\\NEW", "A.DLL");  // the same file, spelled as the file system allows
  List("C:\\表", "ソ.dll");
  List("C:\\new", "a.dll");
  List("C:", "root.txt");
  List("C:\\", "root.txt");  // the drive's root under both spellings of its folder
  const ListedFileProblems problems = Check();
  EXPECT_FALSE(problems.MustStop()) << StopMessage(problems);
  EXPECT_EQ(problems.listedAgain, (std::vector<int>{0, 1, 2, 5}));
  // Two different files of one name still stop.
  List("C:\\other", "a.dll");
  EXPECT_EQ(Check().sameNames, std::vector<std::string>{"C:\\other\\a.dll"});
}

TEST_F(ListedFileChecks, ARowThatNamesAFolderStopsAsAFolder) {
  List("C:\\new", "a.dll");
  ListFolder("C:\\new", "表");
  List("C:\\new", "gone.dll", false);
  const ListedFileProblems problems = Check();
  EXPECT_TRUE(problems.MustStop());
  EXPECT_EQ(problems.folders, std::vector<std::string>{"C:\\new\\表"});
  EXPECT_EQ(problems.missingFiles, std::vector<std::string>{"C:\\new\\gone.dll"});
  const std::string message = StopMessage(problems);
  const std::size_t folders = message.find(kFoldersProblem), missing = message.find(kMissingFilesProblem);
  ASSERT_NE(folders, std::string::npos) << message;
  ASSERT_NE(missing, std::string::npos) << message;
  // The folder is named under its own problem, not among the missing files.
  const std::size_t folderPath = message.find("C:\\new\\表");
  EXPECT_TRUE(folders < folderPath && folderPath < missing) << message;
}

TEST_F(ListedFileChecks, NamesNoUsersMachineCanExtractStop) {
  const std::vector<std::string> refused = {"nul.txt", "CON", "a.", "b ", "\x85\x40.dll", "\xA0.txt", "表\xFD", "a?b"};
  List("C:\\new", "表.dll");
  for (const std::string& name : refused) List("C:\\new", name);
  const ListedFileProblems problems = Check();
  EXPECT_TRUE(problems.MustStop());
  std::vector<std::string> paths;
  for (const std::string& name : refused) paths.push_back("C:\\new\\" + name);
  EXPECT_EQ(problems.badNames, paths);
  EXPECT_NE(StopMessage(problems).find(kBadNamesProblem), std::string::npos);
}

TEST_F(ListedFileChecks, NamesOfThePackagesOwnFilesStop) {
  List("C:\\new", "tarvelmond.txt");
  List("C:\\new", "TARVELMOND.EXE");
  List("C:\\new", "$");
  List("C:\\new", "Tarvelmond.ini");
  EXPECT_EQ(Check().reservedNames,
            (std::vector<std::string>{"C:\\new\\tarvelmond.txt", "C:\\new\\TARVELMOND.EXE", "C:\\new\\$"}));
}

TEST_F(ListedFileChecks, AFileDeletedSinceItWasListedStopsWithItsPath) {
  List("C:\\new", "a.dll");
  List("C:\\表", "gone.dll", false);
  const ListedFileProblems problems = Check();
  EXPECT_TRUE(problems.MustStop());
  EXPECT_EQ(problems.missingFiles, std::vector<std::string>{"C:\\表\\gone.dll"});
  EXPECT_NE(StopMessage(problems).find("C:\\表\\gone.dll"), std::string::npos);
}

TEST_F(ListedFileChecks, NewNamesMissingFromTheListAskWithTheirItems) {
  List("C:\\new", "a.dll");
  model_->exchangeTable.items[0].name.Store("表示の更新");
  SetPair(*model_, 0, 0, "a.dll", "a.dll");
  SetPair(*model_, 0, 1, "b.dll", "b2.dll");
  SetPair(*model_, 0, 2, "only-old.dll", "");
  SetPair(*model_, 0, 4, "hidden.dll", "hidden.dll");  // after the empty pair 3: not in the package
  model_->exchangeTable.items[1].name.Store("B");
  SetPair(*model_, 1, 0, "x", "予定.txt");
  model_->exchangeTable.items[3].name.Store("Hidden");  // after the empty item 2
  SetPair(*model_, 3, 0, "y", "y.dll");
  const ListedFileProblems problems = Check();
  EXPECT_FALSE(problems.MustStop());
  ASSERT_TRUE(problems.NeedsConfirmation());
  EXPECT_EQ(problems.unlistedNewNames,
            (std::vector<std::string>{"表示の更新: b2.dll", "表示の更新: （名前なし）", "B: 予定.txt"}));
  const std::string question = ConfirmationQuestion(problems);
  EXPECT_NE(question.find("B: 予定.txt"), std::string::npos);
  EXPECT_NE(question.find("続けますか"), std::string::npos);
}

// The package's archive and executable, as the chosen path names them,
// must be none of the listed files nor of the files every package carries.
TEST_F(ListedFileChecks, APackageNamedLikeAListedOrACarriedFileStops) {
  List("C:\\new", "app.exe");
  List("C:\\new", "data.lzh");
  List("C:\\表", "Ｂ.exe");
  List("C:\\表", "ソフト.ini");
  struct Case {
    const char* chosen;
    std::vector<std::string> clashes;
  } cases[] = {
      {"C:\\new\\app", {"C:\\new\\app.exe"}},
      {"C:\\NEW\\APP.EXE", {"C:\\new\\app.exe"}},
      {"C:\\new\\data", {"C:\\new\\data.lzh"}},
      {"C:\\new\\data.lha", {"C:\\new\\data.lzh"}},
      {"C:\\表\\ｂ", {"C:\\表\\Ｂ.exe"}},
      {"C:\\start\\Tarvelmond", {"C:\\start\\Tarvelmond.exe"}},
      {"c:\\START\\tarvelmond.lzh", {"C:\\start\\Tarvelmond.exe"}},
      {"C:\\表\\ソフト", {}},
      {"C:\\out\\app", {}},
      {"C:\\start\\upd", {}},
  };
  for (const Case& c : cases) {
    const PackageNames names = PackageNamesOf(c.chosen);
    EXPECT_EQ(PackageNameClashes(rows_, "C:\\start", names.archive, names.executable), c.clashes) << c.chosen;
  }
  const std::string message = PackageNameMessage({"C:\\new\\app.exe"});
  EXPECT_NE(message.find("C:\\new\\app.exe"), std::string::npos);
  EXPECT_NE(message.find("別の名前"), std::string::npos);
}

TEST_F(ListedFileChecks, ALongListNamesTenAndCountsTheRest) {
  for (int i = 0; i < 13; ++i) List("C:\\gone", "f" + std::to_string(i) + ".dll", false);
  const std::string message = StopMessage(Check());
  EXPECT_NE(message.find("C:\\gone\\f9.dll"), std::string::npos);
  EXPECT_EQ(message.find("C:\\gone\\f10.dll"), std::string::npos);
  EXPECT_NE(message.find("ほか 3 件"), std::string::npos);
}

}  // namespace
