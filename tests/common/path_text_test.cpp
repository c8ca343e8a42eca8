#include "common/path_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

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
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder;
    Text256 fixed;
    EXPECT_TRUE(JoinPath(c.folder, c.name, fixed)) << c.folder;
    EXPECT_EQ(fixed.View(), c.expected) << c.folder;
  }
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

TEST(PathText, FixedJoinRefusesWhatDoesNotFit) {
  FixedText<8> path;  // 7 bytes of text
  path.Store("stale");
  EXPECT_TRUE(JoinPath("C:\\表", "a", path));  // 表's trail byte is no backslash: 7 bytes
  EXPECT_EQ(path.View(), "C:\\表\\a");
  EXPECT_FALSE(JoinPath("C:\\表", "ab", path));  // 8 bytes
  EXPECT_TRUE(path.Empty());
  EXPECT_TRUE(JoinPath("C:\\", "abcd", path));  // no second backslash: 7 bytes
  EXPECT_EQ(path.View(), "C:\\abcd");
  EXPECT_FALSE(JoinPath("C:\\", "abcde", path));
}

TEST(PathText, DisplayFormatsAgreeWithPrintf) {
  // Written without printf; every number, the extremes included, as printf writes it.
  const int values[] = {0, 1, 9, 10, 99, 100, 2024, -1, -9, -10, INT_MAX, INT_MIN};
  for (const int v : values) {
    char expected[96];
    std::snprintf(expected, sizeof expected, "%d", v);
    EXPECT_EQ(FormatFileSize(static_cast<std::uint32_t>(v)), expected) << v;
    std::snprintf(expected, sizeof expected, "%02d/%02d/%02d %02d:%02d", v, v, v, v, v);
    EXPECT_EQ(FormatFileTime(v, v, v, v, v), expected) << v;
    // The 40-byte cell keeps the first 39 bytes.
    FixedText<40> cell;
    FormatFileTime(v, v, v, v, v, cell);
    EXPECT_EQ(cell.View(), std::string(expected).substr(0, 39)) << v;
    FormatFileSize(static_cast<std::uint32_t>(v), cell);
    EXPECT_EQ(cell.Str(), FormatFileSize(static_cast<std::uint32_t>(v))) << v;
  }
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
