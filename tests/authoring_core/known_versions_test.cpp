#include "authoring/core/known_versions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/path_text.h"
#include "model_fixture.h"
#include "tests/support/version_lines.h"

namespace {

// A tree held in memory: folders by their full paths, files by theirs.
class MemoryTree final : public OldTreeLister {
 public:
  void File(const std::string& path, const std::string& bytes) {
    files[path] = bytes;
    Enter(path, false, false);
  }
  void Folder(const std::string& path, bool isLink = false) {
    folders[path];
    Enter(path, true, isLink);
  }

  bool ListFolder(std::string_view folder, FunctionRef<void(const OldTreeEntry&)> visit) override {
    listed.emplace_back(folder);
    const auto at = folders.find(std::string(folder));
    if (at == folders.end()) return false;
    for (const Entry& entry : at->second) visit({entry.name, entry.isFolder, entry.isLink});
    return true;
  }

  bool Hash(std::string_view path, FileVersion& version) {
    hashed.emplace_back(path);
    const auto at = files.find(std::string(path));
    if (at == files.end()) return false;
    version = {at->second.size(), Sha256Of(at->second.data(), at->second.size())};
    return true;
  }

  struct Entry {
    std::string name;
    bool isFolder, isLink;
  };
  std::map<std::string, std::vector<Entry>> folders;
  std::map<std::string, std::string> files;
  std::vector<std::string> listed, hashed;

 private:
  // Under its folder, found by the 0x5C-aware split: "D:\表" is the folder
  // "表" of "D:", never "D:\\x95".
  void Enter(const std::string& path, bool isFolder, bool isLink) {
    const std::string_view folder = FolderOfPath(path), name = NameOfPath(path);
    folders[std::string(folder)].push_back({std::string(name), isFolder, isLink});
  }
};

using test_support::NewVersionLine;
using test_support::OldVersionLine;
using test_support::Sha256HexOf;

class KnownVersionsTest : public ::testing::Test {
 protected:
  KnownVersions Collect(const std::vector<std::string>& oldFolders) {
    return CollectKnownVersions(
        model_->exchangeTable, oldFolders, tree_, [this](std::string_view path, FileVersion& v) { return tree_.Hash(path, v); },
        [this](int, int, std::string_view newName, FileVersion& v, std::string& path) {
          const auto at = newFiles_.find(std::string(newName));
          if (at == newFiles_.end()) return NewFileLookup::kUnreadable;
          v = {at->second.size(), Sha256Of(at->second.data(), at->second.size())};
          path = "new\\" + at->first;
          return NewFileLookup::kFound;
        });
  }

  std::unique_ptr<AuthoringModel> model_ = NewModel();
  MemoryTree tree_;
  std::map<std::string, std::string> newFiles_;
};

}  // namespace

// Two installs of the author's, 1.0 and 1.1, each with its runtime DLL in
// bin\ and a tool's own DLL of the same name in tools\; a readme that did
// not change between them; a settings file in a folder 表 (which ends in
// 0x5C); 1.1's settings already the new ones.
TEST_F(KnownVersionsTest, ListsEveryPairWithItsNewFileAndEachDistinctOldVersionTheOldNameMatches) {
  const std::string dll10 = "runtime 1.0", dll11 = "runtime 1.1 longer", tool = "a tool's own dll";
  const std::string readme = "readme of 1.x", ini10 = "[old]", iniNew = "[settings] new";
  tree_.Folder("D:\\old");
  for (const char* version : {"1.0", "1.1"}) {
    const std::string root = std::string("D:\\old\\") + version;
    tree_.Folder(root);
    tree_.Folder(root + "\\bin");
    tree_.Folder(root + "\\tools");
    tree_.Folder(root + "\\表");
    tree_.File(root + "\\bin\\Runtime.DLL", version == std::string("1.0") ? dll10 : dll11);
    tree_.File(root + "\\tools\\runtime.dll", tool);
    tree_.File(root + "\\readme.txt", readme);
    tree_.File(root + "\\表\\設定.ini", version == std::string("1.0") ? ini10 : iniNew);
  }
  tree_.Folder("E:\\ソ");  // a second old folder, its name ending in 0x5C too
  tree_.File("E:\\ソ\\readme.txt", readme);  // the same bytes: one version

  model_->exchangeTable.items[0].name.Store("本体");
  SetPair(*model_, 0, 0, "bin\\runtime.dll", "runtime.dll");
  SetPair(*model_, 0, 1, "readme.txt", "readme.txt");
  SetPair(*model_, 0, 2, "表\\設定.ini", "設定.ini");
  model_->exchangeTable.items[1].name.Store("none known");
  SetPair(*model_, 1, 0, "missing.dll", "readme.txt");
  newFiles_ = {{"runtime.dll", "runtime 2.0"}, {"readme.txt", "readme of 2.0"}, {"設定.ini", iniNew}};

  const KnownVersions known = Collect({"D:\\old", "E:\\ソ"});
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone) << known.path;
  // In ascending size within a pair; the tool's DLL, the second readme and
  // 1.1's settings (already new) are not among them.
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "runtime 2.0") + OldVersionLine(dll10) + OldVersionLine(dll11) +
                                 NewVersionLine(0, 1, "readme of 2.0") + OldVersionLine(readme) + NewVersionLine(0, 2, iniNew) +
                                 OldVersionLine(ini10) + NewVersionLine(1, 0, "readme of 2.0"));
  PairVersions pairs[kMaxPairs];
  EXPECT_EQ(ReadItemVersions(known.listBytes, 0, pairs), VersionListError::kNone) << "the applier reads it";
  EXPECT_EQ(pairs[0].oldCount, 2);
  // Each matching file read once; the readme of E: too, to know it is the same.
  EXPECT_EQ(tree_.hashed.size(), 2u + 2u + 2u + 1u);
}

TEST_F(KnownVersionsTest, WithoutOldFoldersEveryPairStillCarriesItsNewFile) {
  model_->exchangeTable.items[0].name.Store("I");
  SetPair(*model_, 0, 0, "a.dll", "a.dll");
  SetPair(*model_, 0, 1, "b.dll", "b.dll");
  newFiles_ = {{"a.dll", "A"}, {"b.dll", ""}};
  const KnownVersions known = Collect({});
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone);
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "A") + NewVersionLine(0, 1, ""));
  EXPECT_TRUE(tree_.listed.empty());
}

TEST_F(KnownVersionsTest, LinksAreNeitherFollowedNorRead) {
  tree_.Folder("D:\\old");
  tree_.Folder("D:\\old\\elsewhere", true);
  tree_.File("D:\\old\\elsewhere\\a.dll", "behind the link");
  tree_.files["D:\\old\\link.dll"] = "x";
  tree_.folders["D:\\old"].push_back({"a.dll", false, true});  // a file link named a.dll
  model_->exchangeTable.items[0].name.Store("I");
  SetPair(*model_, 0, 0, "a.dll", "a.dll");
  newFiles_ = {{"a.dll", "new"}};
  const KnownVersions known = Collect({"D:\\old"});
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone);
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "new"));
  EXPECT_EQ(tree_.listed, (std::vector<std::string>{"D:\\old"}));
  EXPECT_TRUE(tree_.hashed.empty());
}

TEST_F(KnownVersionsTest, ThirtyTwoOldVersionsAreListedAndAThirtyThirdStopsTheCollection) {
  model_->exchangeTable.items[0].name.Store("I");
  SetPair(*model_, 0, 0, "I", "I");  // an item's name never mixes with its old names
  model_->exchangeTable.items[1].name.Store("many");
  SetPair(*model_, 1, 0, "a.dll", "a.dll");
  newFiles_ = {{"a.dll", "new"}, {"I", "i"}};
  tree_.Folder("D:\\v");
  for (int v = 0; v < kMaxKnownVersions; ++v) {
    tree_.Folder("D:\\v\\" + std::to_string(v));
    tree_.File("D:\\v\\" + std::to_string(v) + "\\a.dll", "version " + std::to_string(v));
  }
  tree_.File("D:\\v\\0\\copy\\a.dll", "version 0");
  tree_.Folder("D:\\v\\0\\copy");
  KnownVersions known = Collect({"D:\\v"});
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone);
  PairVersions pairs[kMaxPairs];
  ASSERT_EQ(ReadItemVersions(known.listBytes, 1, pairs), VersionListError::kNone);
  EXPECT_EQ(pairs[0].oldCount, kMaxKnownVersions);

  tree_.File("D:\\v\\0\\copy\\A.DLL", "one more");
  known = Collect({"D:\\v"});
  EXPECT_EQ(known.status, KnownVersionsStatus::kTooManyOldVersions);
  EXPECT_EQ(known.item, 1);
  EXPECT_EQ(known.pair, 0);
  EXPECT_EQ(known.path, "a.dll");
  EXPECT_TRUE(known.listBytes.empty());
}

TEST_F(KnownVersionsTest, WhatCannotBeReadStopsTheCollectionAndIsNamed) {
  model_->exchangeTable.items[0].name.Store("I");
  SetPair(*model_, 0, 0, "a.dll", "a.dll");
  newFiles_ = {{"a.dll", "new"}};
  struct Case {
    const char* what;
    std::function<void(MemoryTree&, std::map<std::string, std::string>&)> damage;
    KnownVersionsStatus status;
    const char* path;
  } cases[] = {
      {"an old folder that is not there", [](MemoryTree& t, auto&) { t.folders.erase("D:\\old"); },
       KnownVersionsStatus::kOldFolderUnreadable, "D:\\old"},
      {"a folder below it", [](MemoryTree& t, auto&) { t.folders.erase("D:\\old\\表"); },
       KnownVersionsStatus::kOldFolderUnreadable, "D:\\old\\表"},
      {"a matching old file", [](MemoryTree& t, auto&) { t.files.erase("D:\\old\\表\\a.dll"); },
       KnownVersionsStatus::kOldFileUnreadable, "D:\\old\\表\\a.dll"},
      {"the new file", [](MemoryTree&, auto& n) { n.clear(); }, KnownVersionsStatus::kNewFileUnreadable, "a.dll"},
  };
  for (const Case& c : cases) {
    tree_ = MemoryTree();
    tree_.Folder("D:\\old");
    tree_.Folder("D:\\old\\表");
    tree_.File("D:\\old\\表\\a.dll", "old");
    std::map<std::string, std::string> newFiles = newFiles_;
    std::swap(newFiles, newFiles_);
    c.damage(tree_, newFiles_);
    const KnownVersions known = Collect({"D:\\old"});
    EXPECT_EQ(known.status, c.status) << c.what;
    EXPECT_EQ(known.path, c.path) << c.what;
    EXPECT_TRUE(known.listBytes.empty()) << c.what;
    std::swap(newFiles, newFiles_);
  }
}

// The new files as the file list gives them: the row of the new name, its
// folder joined with its name.
TEST_F(KnownVersionsTest, NewFilesAreFoundInTheFileListAndHashedThere) {
  model_->exchangeTable.items[0].name.Store("I");
  SetPair(*model_, 0, 0, "a.dll", "A.DLL");
  SetPair(*model_, 0, 1, "b.dll", "b.dll");
  MemoryFileList rows;
  rows.Append("a.dll", "C:\\新版\\表", "3", "2001/09/30 07:05");
  rows.Append("b.dll", "C:\\", "1", "2001/09/30 07:05");
  tree_.files["C:\\新版\\表\\a.dll"] = "new";
  tree_.files["C:\\b.dll"] = "b";
  const auto hash = [this](std::string_view path, FileVersion& v) { return tree_.Hash(path, v); };
  KnownVersions known = CollectKnownVersions(model_->exchangeTable, {}, rows, tree_, hash);
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone);
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "new") + NewVersionLine(0, 1, "b"));
  EXPECT_EQ(tree_.hashed, (std::vector<std::string>{"C:\\新版\\表\\a.dll", "C:\\b.dll"}));

  ASSERT_EQ(known.pairs.size(), 2u);
  EXPECT_EQ(known.pairs[0].newPath, "C:\\新版\\表\\a.dll");
  EXPECT_EQ(known.pairs[1].newPath, "C:\\b.dll");

  // A new name no row lists: the package carries no such file (the author
  // was asked), so the pair has no line; a listed file that cannot be read
  // stops the collection.
  SetPair(*model_, 0, 1, "b.dll", "not listed.dll");
  known = CollectKnownVersions(model_->exchangeTable, {}, rows, tree_, hash);
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone);
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "new"));
  tree_.files.erase("C:\\新版\\表\\a.dll");
  known = CollectKnownVersions(model_->exchangeTable, {}, rows, tree_, hash);
  EXPECT_EQ(known.status, KnownVersionsStatus::kNewFileUnreadable);
  EXPECT_EQ(known.path, "A.DLL") << "the pair's new name";
}

TEST(OldFolderPaths, TakesTheUsedFoldersInTheirOrder) {
  OldVersionFolders old;
  old.folders[0].Store("D:\\1.0");
  old.folders[1].Store("D:\\表");
  old.folders[2].Store("not used");
  old.count = 2;
  EXPECT_EQ(OldFolderPaths(old), (std::vector<std::string>{"D:\\1.0", "D:\\表"}));
  old.count = 99;  // damaged: never past the array
  EXPECT_EQ(OldFolderPaths(old).size(), 3u);
}

// An old name the applier's walk never searches for (a part no file can be
// named) has no known versions either, whatever files the old folders hold:
// only its new file is listed.
TEST_F(KnownVersionsTest, AnOldNameTheSearchRefusesMatchesNoOldFile) {
  tree_.Folder("D:\\old");
  for (const char* folder : {"CON", "sub.", "a|b", "ok"}) tree_.Folder(std::string("D:\\old\\") + folder);
  for (const char* file : {"CON\\x.dll", "sub.\\x.dll", "a|b\\x.dll", "ok\\x.dll"})
    tree_.File(std::string("D:\\old\\") + file, std::string("old ") + file);
  model_->exchangeTable.items[0].name.Store("I");
  SetPair(*model_, 0, 0, "CON\\x.dll", "x.dll");
  SetPair(*model_, 0, 1, "sub.\\x.dll", "x.dll");
  SetPair(*model_, 0, 2, "a|b\\x.dll", "x.dll");
  SetPair(*model_, 0, 3, "ok\\x.dll", "x.dll");
  newFiles_ = {{"x.dll", "new"}};
  const KnownVersions known = Collect({"D:\\old"});
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone) << known.path;
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "new") + NewVersionLine(0, 1, "new") +
                                 NewVersionLine(0, 2, "new") + NewVersionLine(0, 3, "new") +
                                 OldVersionLine("old ok\\x.dll"));
}
