#include "applier/core/tree_search.h"

#include "common/old_name_match.h"
#include "common/path_text.h"
#include "tests/support/old_name_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>

using namespace applier;

namespace {

// A tree held in memory; a folder's entries keep the order they were added
// in, which stands for the order the find functions give.
class MemoryTree : public FolderLister {
 public:
  // Adds a file by its full path ("c:\a\b.txt"), making its folders.
  void AddFile(std::string_view path) { Add(path, false); }
  // Marks a folder made by AddFile as a reparse point with that tag.
  void MarkReparsePoint(std::string_view folder, std::uint32_t tag) {
    for (auto& entry : folders_[std::string(FolderOfPath(folder)) + "\\"])
      if (entry.name == NameOfPath(folder)) {
        entry.isReparsePoint = true;
        entry.reparseTag = tag;
      }
  }

  void ListFolder(std::string_view folder, FunctionRef<bool(const FolderEntry&)> visit) override {
    listed.push_back(std::string(folder));
    auto found = folders_.find(std::string(folder));
    if (found == folders_.end()) return;
    const auto entries = found->second;  // the walk may not hold on to the caller's text
    for (const auto& entry : entries)
      if (!visit({entry.name, entry.isFolder, entry.isReparsePoint, entry.reparseTag})) return;
  }

  std::vector<std::string> listed;

 private:
  struct Entry {
    std::string name;
    bool isFolder;
    bool isReparsePoint;
    std::uint32_t reparseTag;
  };
  void Add(std::string_view path, bool isFolder) {
    const std::string_view folder = FolderOfPath(path);  // "c:" for a file in the root
    if (!FolderOfPath(folder).empty()) Add(folder, true);
    auto& entries = folders_[std::string(folder) + "\\"];
    for (const auto& entry : entries)
      if (entry.name == NameOfPath(path)) return;
    entries.push_back({std::string(NameOfPath(path)), isFolder, false, 0});
  }
  std::map<std::string, std::vector<Entry>> folders_;
};

std::vector<WantedFile> Wanted(std::initializer_list<std::string> names) {
  std::vector<WantedFile> wanted(names.size());
  std::size_t i = 0;
  for (const auto& name : names) wanted[i++].name.Store(name);
  return wanted;
}

TreeWalkOptions Excluding(std::string_view folder) {
  TreeWalkOptions options;
  options.excludedFolder = folder;
  return options;
}

const auto kFixedCAndD = [](std::string_view root) { return root == "c:\\" || root == "d:\\"; };

}  // namespace

TEST(TreeSearch, WalksDepthFirstInListingOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // in listing order
    const char* expected;
  } cases[] = {
      {"a folder listed first is walked first", {"c:\\aaa\\x.txt", "c:\\x.txt"}, "c:\\aaa\\x.txt"},
      {"a file listed first wins", {"c:\\x.txt", "c:\\aaa\\x.txt"}, "c:\\x.txt"},
      {"deep before a later sibling", {"c:\\a\\b\\c\\x.txt", "c:\\a\\x.txt", "c:\\b\\x.txt"}, "c:\\a\\b\\c\\x.txt"},
      {"listing order, not name order", {"c:\\b\\y.txt", "c:\\a\\x.txt", "c:\\b\\x.txt"}, "c:\\b\\x.txt"},
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    for (const auto& file : c.files) tree.AddFile(file);
    auto wanted = Wanted({"x.txt"});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
    EXPECT_TRUE(wanted[0].found) << c.what;
    EXPECT_EQ(wanted[0].foundPath.View(), c.expected) << c.what;
  }
}

TEST(TreeSearch, MatchesWholeNamesWithoutRegardToCase) {
  MemoryTree tree;
  tree.AddFile("c:\\a\\mytarget5.txt");
  tree.AddFile("c:\\a\\target5.txt.bak");
  tree.AddFile("c:\\b\\TARGET5.TXT");
  tree.AddFile("c:\\b\\\x83\x41.dll");  // trail byte 'A'
  auto wanted = Wanted({"target5.txt", "\x83\x61.dll", "\x83\x41.DLL"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\b\\TARGET5.TXT");
  EXPECT_FALSE(wanted[1].found);  // a trail byte is no letter
  EXPECT_EQ(wanted[2].foundPath.View(), "c:\\b\\\x83\x41.dll");
  EXPECT_TRUE(SameFileName("Setup.INI", "setup.ini"));
  EXPECT_FALSE(SameFileName("setup.ini", "setup.in"));
}

TEST(TreeSearch, FirstFixedDriveThatHoldsTheNameWins) {
  MemoryTree tree;
  tree.AddFile("d:\\lib\\both.dll");
  tree.AddFile("c:\\app\\both.dll");
  tree.AddFile("d:\\lib\\onlyd.dll");
  tree.AddFile("e:\\onlye.dll");  // e: is removable here
  auto wanted = Wanted({"both.dll", "onlye.dll", "onlyd.dll"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\app\\both.dll");
  EXPECT_FALSE(wanted[1].found);
  EXPECT_EQ(wanted[2].foundPath.View(), "d:\\lib\\onlyd.dll");
  for (const auto& folder : tree.listed) EXPECT_NE(folder.substr(0, 2), "e:");
}

TEST(TreeSearch, OneWalkStopsAsSoonAsNothingIsMissing) {
  MemoryTree tree;
  tree.AddFile("c:\\one\\a.dll");
  tree.AddFile("c:\\two\\b.dll");
  tree.AddFile("c:\\three\\c.dll");
  tree.AddFile("d:\\four\\d.dll");
  auto wanted = Wanted({"b.dll", "a.dll"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
  EXPECT_TRUE(wanted[0].found && wanted[1].found);
  EXPECT_EQ(tree.listed, (std::vector<std::string>{"c:\\", "c:\\one\\", "c:\\two\\"}));

  // A missing name costs one walk of every fixed drive, however many there are.
  MemoryTree again;
  again.AddFile("c:\\one\\a.dll");
  again.AddFile("d:\\four\\d.dll");
  auto missing = Wanted({"x1", "x2", "x3", "a.dll"});
  SearchDrivesForFiles(again, kFixedCAndD, missing, {});
  EXPECT_EQ(again.listed, (std::vector<std::string>{"c:\\", "c:\\one\\", "d:\\", "d:\\four\\"}));
}

TEST(TreeSearch, AllNamesAtOnceGiveWhatOneNameAtATimeGives) {
  std::mt19937 random(7);
  const char* names[] = {"a.dll", "B.dll", "c.ini", "D.INI", "e.txt", "f", "g.exe", "h.sys"};
  for (int round = 0; round < 200; ++round) {
    MemoryTree tree;
    for (int f = 0; f < 40; ++f) {
      std::string path = random() % 2 ? "c:\\" : "d:\\";
      for (int depth = random() % 4; depth > 0; --depth) path += "sub" + std::to_string(random() % 3) + "\\";
      std::string name = names[random() % 8];
      if (random() % 2) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      tree.AddFile(path + name);
    }
    std::vector<WantedFile> all(8);
    for (int n = 0; n < 8; ++n) all[n].name.Store(names[(n * 3 + round) % 8]);
    all[7].name.Store("nowhere.dll");
    SearchDrivesForFiles(tree, kFixedCAndD, all, Excluding("c:\\sub1"));
    for (const WantedFile& expected : all) {
      std::vector<WantedFile> one(1);
      one[0].name = expected.name;
      SearchDrivesForFiles(tree, kFixedCAndD, one, Excluding("c:\\sub1"));
      ASSERT_EQ(one[0].found, expected.found) << round << " " << expected.name.View();
      ASSERT_EQ(one[0].foundPath, expected.foundPath) << round;
    }
  }
}

TEST(TreeSearch, NeverReportsAFileDirectlyInTheExcludedFolder) {
  MemoryTree tree;
  tree.AddFile("c:\\pkg\\a.dll");       // the extracted new file itself
  tree.AddFile("c:\\pkg\\sub\\b.dll");  // below the start folder: searched as usual
  tree.AddFile("c:\\prog\\a.dll");      // the real old file
  tree.AddFile("c:\\prog\\b.dll");
  auto wanted = Wanted({"a.dll", "b.dll"});
  TreeWalkOptions options;
  options.excludedFolder = "C:\\PKG";  // as the platform spells the start folder
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\prog\\a.dll");
  EXPECT_EQ(wanted[1].foundPath.View(), "c:\\pkg\\sub\\b.dll");

  // A start folder at a drive root.
  MemoryTree root;
  root.AddFile("d:\\a.dll");
  root.AddFile("d:\\x\\a.dll");
  auto atRoot = Wanted({"a.dll"});
  options.excludedFolder = "D:\\";
  SearchDrivesForFiles(root, kFixedCAndD, atRoot, options);
  EXPECT_EQ(atRoot[0].foundPath.View(), "d:\\x\\a.dll");
}

TEST(TreeSearch, PathsOver255BytesAreSkippedAndTheWalkGoesOn) {
  const std::string deep = "c:\\" + std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\";  // 245 bytes
  MemoryTree tree;
  tree.AddFile(deep + std::string(11, 'n'));              // 256 bytes: too long
  tree.AddFile(deep + "0123456789\\x.dll");               // folder too deep to be entered
  tree.AddFile(deep + "abcdefghij");                      // exactly 255 bytes: fits
  tree.AddFile("c:\\z\\" + std::string(11, 'n'));
  auto wanted = Wanted({std::string(11, 'n'), "x.dll", "abcdefghij"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\z\\" + std::string(11, 'n'));
  EXPECT_FALSE(wanted[1].found);
  EXPECT_EQ(wanted[2].foundPath.View(), deep + "abcdefghij");
  EXPECT_EQ(wanted[2].foundPath.Length(), 255u);
  for (const auto& folder : tree.listed) EXPECT_LE(folder.size(), 255u);
}

TEST(TreeSearch, NamesThatMatchNothingAndRepeatedNames) {
  MemoryTree tree;
  tree.AddFile("c:\\a\\same.dll");
  tree.AddFile("c:\\b\\other.dll");
  tree.AddFile("c:\\b\\nul");  // names no Windows file has, as a tree in memory may hold them
  tree.AddFile("c:\\b\\a.");
  auto wanted = Wanted({"", "a\\same.dll", "same.dll", "SAME.DLL", "NUL", "a.", "\x85\x40"});
  std::vector<std::string> entered;
  TreeWalkOptions options;
  const auto enter = [&](std::string_view folder) { entered.push_back(std::string(folder)); };
  options.onFolder = enter;
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  EXPECT_FALSE(wanted[0].found);
  EXPECT_EQ(wanted[1].foundPath.View(), "c:\\a\\same.dll");  // its path ends with the folder part
  EXPECT_EQ(wanted[2].foundPath.View(), "c:\\a\\same.dll");
  EXPECT_EQ(wanted[3].foundPath.View(), "c:\\a\\same.dll");
  EXPECT_FALSE(wanted[4].found);  // no plain file names (IsPlainFileName): not searched
  EXPECT_FALSE(wanted[5].found);
  EXPECT_FALSE(wanted[6].found);
  // Names that can match nothing do not keep the walk going.
  EXPECT_EQ(entered, (std::vector<std::string>{"c:\\", "c:\\a\\"}));
}

TEST(TreeSearch, NamesAreReadByCharactersNotBytes) {
  // The trail byte of 表, ソ, 能 and 予 is 0x5C, the byte of "\".
  struct Case {
    const char* wanted;
    const char* onDisk;  // "" when it must not be found
  } cases[] = {
      {"表.dll", "c:\\app\\表.dll"},
      {"ソフト.ini", "c:\\app\\ソフト.ini"},
      {"能力.dat", "c:\\能力\\能力.dat"},
      {"予定.txt", "c:\\app\\予\\予定.txt"},
      {"plain.dll", "c:\\app\\plain.dll"},
      {"app\\表.dll", "c:\\app\\表.dll"},  // a folder part, the path ends with it
      {"c:表.dll", ""},     // a drive in the name
      {"..", ""},
  };
  MemoryTree tree;
  for (const Case& c : cases)
    if (*c.onDisk) tree.AddFile(c.onDisk);
  tree.AddFile("c:\\表\\表.dll.bak");
  std::vector<WantedFile> wanted(std::size(cases));
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i].name.Store(cases[i].wanted);
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(wanted[i].found, *cases[i].onDisk != 0) << cases[i].wanted;
    EXPECT_EQ(wanted[i].foundPath.View(), cases[i].onDisk) << cases[i].wanted;
  }
}

TEST(TreeSearch, DoubleByteLettersMatchWithoutRegardToCase) {
  struct Case {
    const char* wanted;
    const char* onDisk;
    bool same;
  } cases[] = {
      {"Ａ.dll", "ａ.dll", true},            // full-width Latin
      {"ｚ表.DLL", "Ｚ表.dll", true},
      {"ΣΩ.txt", "σω.TXT", true},           // Greek
      {"Ы.dat", "ы.dat", true},             // Cyrillic; Ы ends in byte 0x5C
      {"АНОЯ", "анояк", false},
      {"АНОЯ", "аноя", true},               // both sides of the gap in the small letters
      {"Ａ.dll", "A.dll", false},            // full-width is not ASCII
      {"ア.dll", "ァ.dll", false},           // kana have no case
      {"\x83\x41.dll", "\x83\x61.dll", false},  // trail bytes 'A' and 'a' are no letters
      {"ソ.ini", "ゾ.ini", false},
      // As Windows compares the UTF-16 forms: two codes of one character,
      // and the cases of a Roman numeral.
      {"\x87\x54.txt", "\xFA\x4A.txt", true},  // Ⅰ of the NEC and of the IBM rows
      {"\xFA\x40.txt", "\x87\x54.txt", true},  // ⅰ and Ⅰ
      {"\xFA\x5C.dll", "\xED\x40.dll", true},  // 纊 under two codes; 0xFA5C ends in 0x5C
      {"\x87\x54.txt", "\x87\x55.txt", false}, // Ⅰ and Ⅱ
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    tree.AddFile(std::string("d:\\x\\") + c.onDisk);
    auto wanted = Wanted({c.wanted});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
    EXPECT_EQ(wanted[0].found, c.same) << c.wanted << " " << c.onDisk;
    EXPECT_EQ(SameFileName(c.onDisk, c.wanted), c.same) << c.wanted << " " << c.onDisk;
    EXPECT_EQ(SameFileName(c.wanted, c.onDisk), c.same) << c.wanted << " " << c.onDisk;
  }
}

TEST(TreeSearch, StartFoldersEndingInATrailByteOrSpelledInAnotherCase) {
  struct Case {
    const char* excluded;  // as the platform spells the start folder
    const char* folder;    // as the walk meets it
  } cases[] = {
      {"C:\\PKG\\表", "c:\\pkg\\表"},
      {"c:\\pkg\\表\\", "c:\\pkg\\表"},
      {"C:\\ＰＫＧ\\ソ", "c:\\ｐｋｇ\\ソ"},
      {"C:\\Ы", "c:\\ы"},
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    tree.AddFile(std::string(c.folder) + "\\表.dll");  // the extracted new file
    tree.AddFile(std::string(c.folder) + "\\sub\\a.dll");
    tree.AddFile("d:\\prog\\表.dll");                   // the old file
    auto wanted = Wanted({"表.dll", "a.dll"});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, Excluding(c.excluded));
    EXPECT_EQ(wanted[0].foundPath.View(), "d:\\prog\\表.dll") << c.excluded;
    EXPECT_EQ(wanted[1].foundPath.View(), std::string(c.folder) + "\\sub\\a.dll") << c.excluded;
  }
}

TEST(TreeSearch, FollowsReparseFoldersExceptLinks) {
  struct Case {
    const char* what;
    std::uint32_t tag;
    bool walked;
  } cases[] = {
      {"cloud placeholder", 0x9000001A, true},
      {"cloud placeholder, another provider", 0x9000301A, true},
      {"deduplicated", 0x80000013, true},
      {"junction", kReparseTagMountPoint, false},
      {"symbolic link", kReparseTagSymlink, false},
      {"Linux subsystem's symbolic link", 0xA000001D, false},
      {"another name surrogate", 0x20000099, false},
      {"no tag given", 0, false},
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    tree.AddFile("c:\\users\\me\\Documents\\表.doc");
    tree.AddFile("c:\\users\\me\\after.txt");
    tree.MarkReparsePoint("c:\\users\\me\\Documents", c.tag);
    auto wanted = Wanted({"表.doc", "after.txt"});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
    EXPECT_EQ(wanted[0].found, c.walked) << c.what;
    EXPECT_EQ(wanted[1].found, true) << c.what;  // the walk goes on after a link
    const bool listed = std::find(tree.listed.begin(), tree.listed.end(), "c:\\users\\me\\Documents\\") != tree.listed.end();
    EXPECT_EQ(listed, c.walked) << c.what;
  }
}

TEST(TreeSearch, AFileThatIsALinkIsNoMatchAndOtherReparseFilesAre) {
  // Replacing a link would write, or delete, the file it names.
  struct Case {
    const char* what;
    std::uint32_t tag;
    bool taken;
  } cases[] = {
      {"cloud placeholder", 0x9000001A, true},
      {"deduplicated", 0x80000013, true},
      {"symbolic link", kReparseTagSymlink, false},
      {"Linux subsystem's symbolic link", 0xA000001D, false},
      {"another name surrogate", 0x20000099, false},
      {"no tag given", 0, false},
  };
  for (const Case& c : cases) {
    MemoryTree files;
    files.AddFile("c:\\app\\表linked.dll");
    files.AddFile("c:\\later\\表linked.dll");
    files.MarkReparsePoint("c:\\app\\表linked.dll", c.tag);
    auto wanted = Wanted({"表linked.dll"});
    SearchDrivesForFiles(files, kFixedCAndD, wanted, {});
    EXPECT_EQ(wanted[0].foundPath.View(), c.taken ? "c:\\app\\表linked.dll" : "c:\\later\\表linked.dll") << c.what;
  }
}

TEST(TreeSearch, NeverWalksTheSystemsOwnFoldersAtADriveRoot) {
  // NTFS lists "$Recycle.Bin" before the other folders: a stale copy there
  // would be found before the live file.
  for (const char* folder : {"$Recycle.Bin", "$RECYCLE.BIN", "RECYCLER", "Recycled", "System Volume Information"}) {
    MemoryTree tree;
    tree.AddFile(std::string("d:\\") + folder + "\\S-1-5-21\\表.dll");
    tree.AddFile("d:\\app\\表.dll");
    auto wanted = Wanted({"表.dll"});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
    EXPECT_EQ(wanted[0].foundPath.View(), "d:\\app\\表.dll") << folder;
    for (const auto& listed : tree.listed) EXPECT_EQ(listed.find(folder), std::string::npos) << listed;
  }
  // Below the root such names are folders like any other.
  MemoryTree tree;
  tree.AddFile("d:\\backup\\RECYCLER\\表.dll");
  tree.AddFile("d:\\app\\表.dll");
  auto wanted = Wanted({"表.dll"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
  EXPECT_EQ(wanted[0].foundPath.View(), "d:\\backup\\RECYCLER\\表.dll");
  EXPECT_FALSE(IsSystemRootFolder("$Recycle.Bin2"));
  EXPECT_FALSE(IsSystemRootFolder("System Volume"));
}

TEST(TreeSearch, AStopEndsTheWalkAtTheNextEntry) {
  MemoryTree tree;
  tree.AddFile("c:\\a\\first.dll");
  tree.AddFile("c:\\b\\x.txt");
  tree.AddFile("c:\\c\\second.dll");
  tree.AddFile("d:\\third.dll");
  std::atomic<bool> stop{false};
  TreeWalkOptions options;
  options.stop = &stop;
  // Asked while the walk is in c:\b\, as another thread would.
  const auto onFolder = [&](std::string_view folder) { stop = stop || folder == "c:\\b\\"; };
  options.onFolder = onFolder;
  auto wanted = Wanted({"first.dll", "x.txt", "second.dll", "third.dll"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\a\\first.dll");  // found before the stop
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(wanted[i].found) << i;
  EXPECT_EQ(tree.listed, (std::vector<std::string>{"c:\\", "c:\\a\\", "c:\\b\\"}));
}

namespace {

// Matches by a rule of its own, so that a walk that compares any other way
// shows; records what the walk asks.
class RecordingComparer : public NameComparer {
 public:
  void SetWanted(Span<const std::string_view> names) override { sets.emplace_back(names.begin(), names.end()); }
  void SetEntry(std::string_view name) override {
    entry = name;
    ++entries;
  }
  // "~" in place of the first byte.
  bool EntryIs(std::size_t i) override { return entry[0] == '~' && entry.substr(1) == sets.back()[i].substr(1); }
  bool SamePath(std::string_view a, std::string_view b) override {
    ++paths;
    return a == "c:\\skip\\" && b == "c:\\keep\\";
  }
  std::vector<std::vector<std::string>> sets;
  std::string entry;
  int entries = 0, paths = 0;
};

}  // namespace

TEST(TreeSearch, ComparesThroughTheGivenComparer) {
  MemoryTree tree;
  tree.AddFile("c:\\a\\a表.dll");
  tree.AddFile("c:\\skip\\~表.dll");  // directly in the excluded folder, by the comparer's word
  tree.AddFile("c:\\z\\~表.dll");
  tree.AddFile("c:\\z\\~x");
  RecordingComparer comparer;
  auto wanted = Wanted({"sub\\x", "a表.dll", "xx"});
  TreeWalkOptions options;
  options.comparer = &comparer;
  options.excludedFolder = "c:\\keep";
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  ASSERT_FALSE(comparer.sets.empty());
  // The file's own name of a name with a folder part.
  EXPECT_EQ(comparer.sets[0], (std::vector<std::string>{"x", "a表.dll", "xx"}));
  EXPECT_EQ(wanted[1].foundPath.View(), "c:\\z\\~表.dll");
  EXPECT_EQ(wanted[2].foundPath.View(), "c:\\z\\~x");
  EXPECT_EQ(comparer.entries, 3);  // once per file, however many names are missing
  EXPECT_EQ(comparer.paths, 1);    // only a folder as long as the excluded one is compared
}

TEST(TreeSearch, AMatchThePlatformRefusesIsPassedAndTheNextOfItsNameTaken) {
  MemoryTree tree;
  tree.AddFile("c:\\a\\表.dll");
  tree.AddFile("c:\\b\\表.dll");
  tree.AddFile("d:\\表.dll");
  tree.AddFile("d:\\x.dll");
  std::vector<std::string> asked;
  const auto accept = [&](std::string_view path) {
    asked.push_back(std::string(path));
    return path != "c:\\a\\表.dll" && path != "d:\\x.dll";
  };
  TreeWalkOptions options;
  options.accept = accept;
  auto wanted = Wanted({"表.dll", "x.dll"});
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\b\\表.dll");
  EXPECT_FALSE(wanted[1].found);
  EXPECT_EQ(asked, (std::vector<std::string>{"c:\\a\\表.dll", "c:\\b\\表.dll", "d:\\x.dll"}));
}

TEST(TreeSearch, ANameWithAFolderPartFindsAFileWhosePathEndsWithThoseFolders) {
  struct Case {
    const char* wanted;
    std::vector<std::string> files;  // in walk order
    const char* found;               // "" for none
  } cases[] = {
      {"sub\\x.dll", {"c:\\app\\x.dll", "c:\\app\\mysub\\x.dll", "c:\\app\\sub\\x.dll"}, "c:\\app\\sub\\x.dll"},
      {"SUB\\X.DLL", {"c:\\app\\sub\\x.dll"}, "c:\\app\\sub\\x.dll"},
      {"a\\sub\\x.dll", {"c:\\b\\sub\\x.dll", "c:\\a\\sub\\x.dll"}, "c:\\a\\sub\\x.dll"},
      {"sub\\x.dll", {"c:\\sub2\\x.dll", "c:\\sub\\x.dll"}, "c:\\sub\\x.dll"},
      // 表 and ソ end in byte 0x5C: "x表" is no folder "表", nor is "表\ソ" split inside a character.
      {"表\\ソ.dll", {"c:\\a\\x表\\ソ.dll", "c:\\a\\表\\ソ.dll"}, "c:\\a\\表\\ソ.dll"},
      {"能\\予.dll", {"c:\\能\\予.dll"}, "c:\\能\\予.dll"},
      {"表\\ソ.dll", {"c:\\表ソ.dll"}, ""},
      // A folder part that is no plain path never matches.
      {"..\\x.dll", {"c:\\..\\x.dll", "c:\\a\\x.dll"}, ""},
      {"\\x.dll", {"c:\\x.dll"}, ""},
      {"c:\\x.dll", {"c:\\x.dll"}, ""},
      {"sub\\\\x.dll", {"c:\\sub\\x.dll"}, ""},
      {"sub\\", {"c:\\sub\\x.dll"}, ""},
  };
  for (const Case& c : cases) {
    MemoryTree tree;
    for (const std::string& file : c.files) tree.AddFile(file);
    auto wanted = Wanted({c.wanted});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
    EXPECT_EQ(wanted[0].foundPath.View(), c.found) << c.wanted;
  }
}

// One rule: the walk finds a file below a drive exactly when OldNameMatches
// says the old name stands for its path there.
TEST(TreeSearch, FindsExactlyTheFilesTheOldNameRuleMatches) {
  for (const OldNameCase& c : kOldNameCases) {
    MemoryTree tree;
    const std::string path = std::string("d:\\") + c.path;
    tree.AddFile(path);
    auto wanted = Wanted({c.oldName});
    SearchDrivesForFiles(tree, kFixedCAndD, wanted, {});
    EXPECT_EQ(wanted[0].found, c.matches) << c.path << " / " << c.oldName;
    EXPECT_EQ(wanted[0].found, OldNameMatches(path, c.oldName)) << c.path << " / " << c.oldName;
    EXPECT_EQ(wanted[0].foundPath.View(), c.matches ? path : std::string()) << c.path << " / " << c.oldName;
  }
}

// Collecting: every match of a name on every fixed drive, in the walk's
// order, at most kMaxMatchesPerName of one name; the first stays the found one.
TEST(TreeSearch, CollectingTakesEveryMatchOnEveryDriveUpToTheBound) {
  MemoryTree tree;
  tree.AddFile("c:\\別アプリ\\lib.dll");
  tree.AddFile("c:\\表\\LIB.DLL");
  tree.AddFile("d:\\game\\lib.dll");
  tree.AddFile("d:\\ソフト\\表.ini");
  for (int i = 0; i < 70; ++i) tree.AddFile("d:\\many\\" + std::to_string(i) + "\\many.txt");
  auto wanted = Wanted({"lib.dll", "表.ini", "many.txt", "none.dll"});
  std::vector<std::pair<std::size_t, std::string>> taken;
  const auto take = [&](std::size_t w, std::string_view path) {
    taken.emplace_back(w, std::string(path));
    return true;
  };
  TreeWalkOptions options;
  options.onMatch = take;
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  std::map<std::size_t, std::vector<std::string>> byName;
  for (const auto& [w, path] : taken) byName[w].push_back(path);
  EXPECT_EQ(byName[0], (std::vector<std::string>{"c:\\別アプリ\\lib.dll", "c:\\表\\LIB.DLL", "d:\\game\\lib.dll"}));
  EXPECT_EQ(byName[1], (std::vector<std::string>{"d:\\ソフト\\表.ini"}));
  ASSERT_EQ(byName[2].size(), kMaxMatchesPerName);
  EXPECT_EQ(byName[2].front(), "d:\\many\\0\\many.txt");
  EXPECT_EQ(byName.count(3), 0u);
  EXPECT_EQ(wanted[0].foundPath.View(), "c:\\別アプリ\\lib.dll");
  EXPECT_EQ(wanted[0].matches, 3);
  EXPECT_EQ(wanted[1].foundPath.View(), "d:\\ソフト\\表.ini");
  EXPECT_EQ(wanted[2].matches, kMaxMatchesPerName);
  EXPECT_FALSE(wanted[3].found);
  // A match the platform refuses is not counted, and the next is taken.
  auto again = Wanted({"lib.dll"});
  taken.clear();
  const auto refuseFirst = [&](std::size_t w, std::string_view path) {
    if (path == "c:\\別アプリ\\lib.dll") return false;
    return take(w, path);
  };
  options.onMatch = refuseFirst;
  SearchDrivesForFiles(tree, kFixedCAndD, again, options);
  EXPECT_EQ(again[0].foundPath.View(), "c:\\表\\LIB.DLL");
  EXPECT_EQ(again[0].matches, 2);
}

// A package's extraction folder ("~" and 16 hex digits) holds new files of
// the names searched for: never entered, wherever it lies; names merely
// like it are.
TEST(TreeSearch, NeverEntersAPackagesExtractionFolder) {
  MemoryTree tree;
  tree.AddFile("c:\\users\\me\\temp\\~0123456789abcdef\\lib.dll");
  tree.AddFile("c:\\x\\~FEDCBA9876543210\\lib.dll");
  tree.AddFile("c:\\x\\~0123456789abcde\\lib.dll");     // 15 digits
  tree.AddFile("c:\\x\\~0123456789abcdefa\\lib.dll");   // 17 digits
  tree.AddFile("c:\\x\\~0123456789abcdeg\\lib.dll");    // not hex
  tree.AddFile("c:\\x\\-0123456789abcdef\\lib.dll");
  tree.AddFile("d:\\~0123456789abcdef\\lib.dll");
  auto wanted = Wanted({"lib.dll"});
  std::vector<std::string> taken;
  const auto take = [&](std::size_t, std::string_view path) {
    taken.emplace_back(path);
    return true;
  };
  TreeWalkOptions options;
  options.onMatch = take;
  SearchDrivesForFiles(tree, kFixedCAndD, wanted, options);
  EXPECT_EQ(taken, (std::vector<std::string>{"c:\\x\\~0123456789abcde\\lib.dll", "c:\\x\\~0123456789abcdefa\\lib.dll",
                                             "c:\\x\\~0123456789abcdeg\\lib.dll", "c:\\x\\-0123456789abcdef\\lib.dll"}));
  for (const char* name : {"~0123456789abcdef", "~FEDCBA9876543210"}) EXPECT_TRUE(IsExtractionFolderName(name)) << name;
  for (const char* name : {"~0123456789abcde", "~0123456789abcdefa", "~0123456789abcdeg", "0123456789abcdef0", "~表1234567890abcd"})
    EXPECT_FALSE(IsExtractionFolderName(name)) << name;
}
