#include "common/path_text.h"

#include <gtest/gtest.h>

TEST(PathText, JoinAddsOneBackslashUnlessThereIsOne) {
  struct Case {
    const char *folder, *name, *expected;
  } cases[] = {
      {"C:\\New", "a.dll", "C:\\New\\a.dll"},
      {"C:\\", "a.dll", "C:\\a.dll"},
      {"C:", "a.dll", "C:\\a.dll"},
      {"C:\\図表", "a.dll", "C:\\図表\\a.dll"},  // 表 ends in byte 0x5C but is no backslash
      {"C:\\ソ\\", "a.dll", "C:\\ソ\\a.dll"},
      {"", "a.dll", "\\a.dll"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder;
}

TEST(PathText, SplitAtTheLastBackslash) {
  EXPECT_EQ(FolderOfPath("C:\\Data\\report.txt"), "C:\\Data");
  EXPECT_EQ(NameOfPath("C:\\Data\\report.txt"), "report.txt");
  EXPECT_EQ(FolderOfPath("C:\\report.txt"), "C:");
  EXPECT_EQ(FolderOfPath("C:\\能力\\予定.txt"), "C:\\能力");
  EXPECT_EQ(NameOfPath("C:\\能力\\予定.txt"), "予定.txt");
  EXPECT_EQ(FolderOfPath("plain.txt"), "");
  EXPECT_EQ(NameOfPath("plain.txt"), "plain.txt");
}

TEST(PathText, DisplayFormats) {
  EXPECT_EQ(FormatFileSize(512), "512");
  EXPECT_EQ(FormatFileSize(3000000000u), "-1294967296");
  EXPECT_EQ(FormatFileSize(static_cast<std::uint32_t>(4294967296ull)), "0");
  EXPECT_EQ(FormatFileTime(2001, 9, 30, 7, 5), "2001/09/30 07:05");
  EXPECT_EQ(FormatFileTime(1999, 1, 2, 3, 4).size(), 16u);
}

TEST(PathText, EndsInABackslashByCharacters) {
  struct Case {
    const char* path;
    bool ends;
  } cases[] = {
      {"C:\\", true},         {"C:\\表", false},       {"C:\\表\\", true},
      {"C:\\ソ", false},      {"C:\\Ы", false},        // Cyrillic Ы ends in byte 0x5C too
      {"C:\\ｿ\\", true},      {"C:\\\xDF\\", true},    // half-width kana are single bytes
      {"C:\\\xFC\\", false},  {"C:\\\x80\\", true},    // 0xFC leads a character, 0x80 does not
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsWithBackslash(c.path), c.ends) << c.path;
}
