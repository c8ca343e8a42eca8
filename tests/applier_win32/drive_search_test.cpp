// The drive search's platform side: the find functions as the walk sees
// them and the comparison of names through their wide forms.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "applier/win32/drive_search.h"
#include "applier_test_support.h"

using namespace applier;
using namespace applier_test;

namespace {

bool OrdinalSame(std::string_view entry, std::string_view wanted) {
  OrdinalNameComparer comparer;
  const std::string_view names[] = {wanted};
  comparer.SetWanted(names);
  comparer.SetEntry(entry);
  return comparer.EntryIs(0);
}

}  // namespace

TEST(DriveSearch, TheWideComparisonAgreesWithTheCodePage932Rule) {
  // Every character of ASCII and of the rows of symbols, full-width Latin,
  // kana, Greek and Cyrillic, against every other of its length.
  std::vector<std::string> characters;
  for (int c = 0x20; c < 0x7F; ++c) characters.push_back(std::string(1, static_cast<char>(c)));
  for (int lead = 0x81; lead <= 0x84; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
      WCHAR wide[2];
      // A result of 1 means the two bytes form one character. Unassigned pairs fail because of the
      // flag and are left out, and 0x7F is no trail byte in code page 932.
      if (trail != 0x7F && MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) == 1)
        characters.push_back(std::string(bytes, 2));
    }
  // ASCII gives only 95 entries (0x20 to 0x7E), so passing 600 proves that the double-byte rows
  // were converted and added.
  ASSERT_GT(characters.size(), 600u);
  // These views point into the strings of `characters`, which must not change from here on.
  std::vector<std::string_view> names(characters.begin(), characters.end());
  // The comparer takes one walk's names at a time: an item's at most.
  static OrdinalNameComparer comparer;
  int sameCount = 0;
  // Works in batches of at most kMaxWantedFiles, the last one possibly shorter. EntryIs counts
  // from the start of the batch, so index i stands for names[first + i].
  for (std::size_t first = 0; first < names.size(); first += kMaxWantedFiles) {
    const std::size_t count = std::min(kMaxWantedFiles, names.size() - first);
    comparer.SetWanted(Span<const std::string_view>(names.data() + first, count));
    for (const std::string& entry : characters) {
      comparer.SetEntry(entry);
      for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name = names[first + i];
        if (name.size() != entry.size()) continue;
        const bool same = comparer.EntryIs(i);
        sameCount += same;
        EXPECT_EQ(same, SameFileName(entry, name)) << entry << " " << name;
      }
    }
  }
  // Each character itself, and both orders of 26 + 26 + 24 + 33 letter pairs.
  EXPECT_EQ(sameCount, static_cast<int>(characters.size()) + 2 * (26 + 26 + 24 + 33));
}

// The rows with escaped bytes differ in their code page 932 form, so only a comparison of the wide
// forms can match them. The rows marked false show the limits: a voiced kana, a full-width letter
// against a plain one, and a name that is merely the start of the other stay different.
TEST(DriveSearch, TheWideComparisonKnowsWhatTheFileSystemKnows) {
  struct Case {
    const char* entry;
    const char* wanted;
    bool same;
  } cases[] = {
      {"Setup.INI", "setup.ini", true},
      {"ａ表.dll", "Ａ表.DLL", true},
      {"ы.dat", "Ы.dat", true},                 // Ы ends in byte 0x5C
      {"\x87\x54.txt", "\xFA\x40.txt", true},     // Ⅰ and ⅰ, of the NEC and the IBM rows
      {"\x87\x54.txt", "\xFA\x4A.txt", true},     // one Ⅰ under two codes
      {"予定.txt", "予定.txt", true},
      {"ソ.ini", "ゾ.ini", false},
      {"A.dll", "Ａ.dll", false},
      {"setup.ini", "setup.in", false},
  };
  for (const Case& c : cases) EXPECT_EQ(OrdinalSame(c.entry, c.wanted), c.same) << c.entry << " " << c.wanted;
}

TEST(DriveSearch, FindsOldNamesInAnotherCaseAndWithTrailByte5C) {
  DriveFolder onD("d:\\");
  DriveFolder start("c:\\");
  const std::string names[][2] = {
      // as on the disk, as in the description
      {Unique("表"), Unique("表")},
      {Unique("ソフト"), Unique("ソフト")},
      {Unique("ａｂ能"), Unique("ＡＢ能")},
      {Unique("ωы予"), Unique("ΩЫ予")},
  };
  // The folder itself is named 表, whose second byte is 0x5C, the backslash. Code that splits the
  // path byte by byte would cut it in the middle of the character.
  for (const auto& name : names) WriteText(onD.File("app\\表\\" + name[0]), "old");
  std::vector<WantedFile> wanted(std::size(names));
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i].name.Store(names[i][1]);
  const auto session = MakeSession("", start.Path());
  SearchFixedDrives(session->startFolder.View(), wanted);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_TRUE(wanted[i].found) << names[i][1];
    // The path carries the spelling found on the disk, not the one asked for: ａｂ能 is returned
    // although ＡＢ能 was wanted.
    EXPECT_EQ(wanted[i].foundPath.View(), onD.File("app\\表\\" + names[i][0]));
  }
}

TEST(DriveSearch, TheRecycleBinsAndSystemVolumeInformationAreNotWalked) {
  DriveFolder onD("d:\\");
  DriveFolder start("c:\\");
  // The first name exists only in the system folders and must stay unfound. The second also has a
  // live copy, which must win over the deleted ones.
  const std::string binned = Unique("表binned"), both = Unique("表both");
  const std::vector<std::string> systemFolders = {"d:\\$Recycle.Bin", "d:\\RECYCLER", "d:\\RECYCLED",
                                                  "d:\\System Volume Information"};
  for (const std::string& folder : systemFolders) {
    ASSERT_TRUE(WriteText(folder + "\\S-1-5-21-1000\\" + binned, "deleted"));
    ASSERT_TRUE(WriteText(folder + "\\S-1-5-21-1000\\" + both, "deleted"));
  }
  ASSERT_TRUE(WriteText(onD.File("app\\" + both), "live"));
  std::vector<WantedFile> wanted(2);
  wanted[0].name.Store(binned);
  wanted[1].name.Store(both);
  const auto session = MakeSession("", start.Path());
  SearchFixedDrives(session->startFolder.View(), wanted);
  // Removes these folders whole, not just the files written above, so d: has to be a drive that
  // belongs to the tests.
  for (const std::string& folder : systemFolders) RemoveTree(folder);
  EXPECT_FALSE(wanted[0].found) << wanted[0].foundPath.View();
  EXPECT_EQ(wanted[1].foundPath.View(), onD.File("app\\" + both));
}

TEST(DriveSearch, WineLinksToHostFoldersAreNotWalked) {
  // The prefix's Desktop, Documents and the like are host symbolic links,
  // into the host's home folder.
  char user[256] = {};
  DWORD size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  const std::string home = std::string("c:\\users\\") + user + "\\";
  FindFileLister lister;
  std::vector<std::string> links;
  lister.ListFolder(home, [&](const FolderEntry& entry) {
    if (entry.isFolder && entry.isReparsePoint) {
      links.push_back(std::string(entry.name));
      EXPECT_TRUE(IsFolderLink(entry)) << entry.name << " tag " << entry.reparseTag;
    }
    return true;
  });
  // Without a single link in the home folder the checks below would pass without testing anything.
  ASSERT_FALSE(links.empty()) << home;

  std::vector<WantedFile> wanted(1);
  // A name that exists nowhere keeps the walk from ending early on a find.
  wanted[0].name.Store(Unique("nowhere"));
  std::vector<std::string> entered;
  TreeWalkOptions options;
  const auto enter = [&](std::string_view folder) { entered.push_back(std::string(folder)); };
  options.onFolder = enter;
  SearchTreeForFiles(lister, "c:\\users", wanted, options);
  EXPECT_FALSE(wanted[0].found);
  // Proves that the walk reached the folder holding the links; otherwise the loop below could pass
  // on a walk that never came near them.
  EXPECT_NE(std::find(entered.begin(), entered.end(), home), entered.end());
  // rfind with position 0 is a test for a prefix. The closing backslash keeps a folder whose name
  // merely begins like a link's from counting as inside it.
  for (const std::string& link : links)
    for (const std::string& folder : entered) EXPECT_NE(folder.rfind(home + link + "\\", 0), 0u) << folder;
}
