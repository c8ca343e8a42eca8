#include "authoring/core/archive_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "archiver/core/archive_name.h"

TEST(ArchiveStem, KeepsUpToADotAmongTheNamesLastFourBytes) {
  struct Case {
    const char *path, *stem;
  } cases[] = {
      {"C:\\out\\upd", "C:\\out\\upd"},
      {"C:\\out\\upd.lzh", "C:\\out\\upd."},
      {"C:\\out\\a.b.c", "C:\\out\\a.b."},
      {"C:\\out\\upd.gz", "C:\\out\\upd."},
      {"C:\\out\\my.package", "C:\\out\\my.package"},  // no dot among the last four bytes
      {"C:\\out\\upd.", "C:\\out\\upd."},
      {"C:\\out\\.lzh", "C:\\out\\."},
      // A dot in a folder never shortens the path.
      {"C:\\x.y\\a", "C:\\x.y\\a"},
      {"C:\\x.\\ab", "C:\\x.\\ab"},
      {"C:\\v.1\\", "C:\\v.1\\"},
      // 表 and ソ end in the byte 0x5C, which is no backslash.
      {"C:\\表\\upd.lzh", "C:\\表\\upd."},
      {"C:\\a.表", "C:\\a."},
      {"C:\\x.ソ\\a", "C:\\x.ソ\\a"},
      {"upd.lzh", "upd."},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string path = c.path;
    EXPECT_EQ(path.substr(0, ArchiveStemLength(path)), c.stem) << c.path;
  }
}

TEST(ArchiveCommandLine, AddQuotesTheStemAndTheFile) {
  EXPECT_EQ(AddCommandLine("C:\\out\\upd.", "C:\\new\\a.dll").Str(), "a \"C:\\out\\upd.\" \"C:\\new\\a.dll\"");
  EXPECT_EQ(AddCommandLine("D:\\能力\\予定.", "D:\\表\\ソフト.ini").Str(), "a \"D:\\能力\\予定.\" \"D:\\表\\ソフト.ini\"");
  // No archive chosen yet: two quotes with nothing between them.
  EXPECT_EQ(AddCommandLine("", "C:\\start\\Tarvelmond.exe").Str(), "a \"\" \"C:\\start\\Tarvelmond.exe\"");
}

TEST(ArchiveCommandLine, ListedFilePathJoinsWithOneBackslash) {
  struct Case {
    const char *folder, *name, *path;
  } cases[] = {
      {"C:\\new", "a.dll", "C:\\new\\a.dll"},
      {"C:\\", "a.dll", "C:\\a.dll"},  // a drive root gets no second backslash
      {"C:\\表", "予定.txt", "C:\\表\\予定.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ListedFilePath(c.folder, c.name).Str(), c.path) << c.folder;
}

// The longest archive stem and the longest listed file still give the whole
// line, its closing quote included.
TEST(ArchiveCommandLine, TheLongestLineIsNeverCut) {
  const std::string stem(Text256::kCapacity, 's');
  const std::string folder = "C:\\" + std::string(Text256::kCapacity - 3, 'f');
  const std::string name(Text256::kCapacity, 'n');
  const FilePathText path = ListedFilePath(folder, name);
  ASSERT_EQ(path.Length(), 511u);
  const CommandLineText line = AddCommandLine(stem, path.View());
  EXPECT_EQ(line.Str(), "a \"" + stem + "\" \"" + folder + "\\" + name + "\"");
  EXPECT_EQ(line.Length(), 2u + 257u + 1u + 513u);

  const std::string longArchive = "C:\\" + std::string(Text256::kCapacity - 3, 'a');
  EXPECT_EQ(ConvertCommandLine(longArchive).Str(), "s -gw4 \"" + longArchive + "\"");
}

TEST(ArchiveCommandLine, ConvertQuotesTheArchive) {
  EXPECT_EQ(ConvertCommandLine("C:\\out\\upd.lzh").Str(), "s -gw4 \"C:\\out\\upd.lzh\"");
  EXPECT_EQ(ConvertCommandLine("C:\\表\\予定.lzh").Str(), "s -gw4 \"C:\\表\\予定.lzh\"");
}

// Whatever the chosen name ends in, the package is the executable of the
// archive that the adds of its stem fill.
TEST(PackageNames, TheArchiveOfTheAddsAndItsExecutable) {
  struct Case {
    const char *chosen, *archive, *executable;
  } cases[] = {
      {"C:\\out\\upd", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},
      {"C:\\out\\upd.lzh", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},
      {"C:\\out\\upd.exe", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},  // a name ending in .exe names the package
      {"C:\\out\\pkg.lha", "C:\\out\\pkg.lzh", "C:\\out\\pkg.exe"},  // never the chosen file itself
      {"C:\\out\\my.package", "C:\\out\\my.package.lzh", "C:\\out\\my.package.exe"},
      {"C:\\x.y\\a", "C:\\x.y\\a.lzh", "C:\\x.y\\a.exe"},
      {"D:\\能力\\予定表", "D:\\能力\\予定表.lzh", "D:\\能力\\予定表.exe"},
      {"C:\\ソ.x\\表.exe", "C:\\ソ.x\\表.lzh", "C:\\ソ.x\\表.exe"},
      {"C:\\out\\", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const PackageNames names = PackageNamesOf(c.chosen);
    EXPECT_EQ(names.archive, c.archive) << c.chosen;
    EXPECT_EQ(names.executable, c.executable) << c.chosen;
  }
}

// The adds name the archive by its stem and the convert by the whole path;
// the library's naming rule must make one archive of both.
TEST(ArchiveCommandLine, TheStemAndTheWholePathNameOneArchive) {
  const char* paths[] = {"C:\\out\\upd",   "C:\\out\\upd.lzh", "C:\\out\\a.b.c",  "C:\\out\\my.package",
                         "C:\\x.y\\a",     "C:\\x.\\ab",       "D:\\v1.2\\予定表", "C:\\表\\upd.lzh",
                         "C:\\a.表",       "C:\\ソ.x\\能"};
  for (const char* path : paths) {
    const std::string whole = path;
    const std::string stem = whole.substr(0, ArchiveStemLength(whole));
    EXPECT_EQ(ArchiveNameOfStem(stem), ArchiveNameOfStem(whole)) << path;
  }
}
