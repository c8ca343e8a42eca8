#include "common/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

using Names = std::vector<std::string>;

TEST(FileBytes, WriteReplacesTheWholeFile) {
  TestFolder folder;
  folder.Write("x.txt", std::string(1000, 'a'));
  ASSERT_TRUE(WriteFileReplacing(folder.File("x.txt"), "short\r\n"));
  EXPECT_EQ(folder.Read("x.txt"), "short\r\n");
  ASSERT_TRUE(WriteFileReplacing(folder.File("new.txt"), std::string("\0\r\n\x95\x5C", 5)));
  EXPECT_EQ(folder.Read("new.txt"), std::string("\0\r\n\x95\x5C", 5));  // raw bytes, no translation
}

TEST(FileBytes, FailedWriteLeavesTheOldFileAsItWas) {
  TestFolder folder;
  folder.Write("kept.ini", "old contents\r\n");
  folder.MakeReadOnly("kept.ini");
  EXPECT_FALSE(WriteFileReplacing(folder.File("kept.ini"), "new"));
  EXPECT_EQ(folder.Read("kept.ini"), "old contents\r\n");
  EXPECT_EQ(folder.Names(), Names{"kept.ini"});

  folder.MakeFolder("Tarvelmond.txt");  // a folder stands in the file's place
  EXPECT_FALSE(WriteFileReplacing(folder.File("Tarvelmond.txt"), "new"));
  EXPECT_FALSE(WriteFileReplacing(folder.File("missing-folder") + "/x", "new"));
  EXPECT_FALSE(WriteFileReplacing("", "new"));
  EXPECT_EQ(folder.Names(), (Names{"Tarvelmond.txt", "kept.ini"}));
}

TEST(FileBytes, ReadTakesAtMostTheBytesAsked) {
  TestFolder folder;
  folder.Write("a.bin", std::string(600, 'z'));
  EXPECT_EQ(ReadFileBytes(folder.File("a.bin"), 512)->size(), 512u);
  EXPECT_EQ(ReadFileBytes(folder.File("a.bin"), 5000)->size(), 600u);
  EXPECT_FALSE(ReadFileBytes(folder.File("none.bin"), 512).has_value());
}

// Every path the tool accepts saves, up to 255 bytes and whatever its name
// ends in, and nothing but the file itself is left in its folder, also when
// an existing file is replaced.
TEST(FileBytes, PathsUpToTheLongestSaveAndLeaveOnlyTheFile) {
  const struct {
    std::size_t pathBytes;
    const char* name;
  } cases[] = {{255, "a"}, {255, "表"}, {254, "予定.ini"}, {248, "SetTarvelmond.qsv"}, {120, "ソフト.ini"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder base;
    const std::size_t folderBytes = c.pathBytes - std::strlen(c.name) - 1;
    ASSERT_GT(folderBytes, base.Path().size() + 1);
    const std::string inner(folderBytes - base.Path().size() - 1, 'f');
    base.MakeFolder(inner);
    const std::string path = base.File(inner) + base.Separator() + c.name;
    ASSERT_EQ(path.size(), c.pathBytes);
    for (const std::string bytes : {"first\r\n", "second, longer\r\n"}) {
      ASSERT_TRUE(WriteFileReplacing(path, bytes));
      EXPECT_EQ(ReadFileBytes(path, 1000), bytes);
    }
    EXPECT_EQ(base.Names(inner), Names{c.name});
  }
}

#ifdef _WIN32
// Another program's handle decides, as it does for a plain open: what it
// shares for reading is read, what it shares for writing is saved (in place
// when it does not let the file be replaced), and a refused save leaves the
// file as it was. No temporary file stays in any case.
TEST(FileBytes, FileHeldByAnotherProgramIsReadAndSavedAsItsSharingAllows) {
  const struct {
    DWORD share;
    bool readable;
    bool writable;
  } cases[] = {
      {FILE_SHARE_READ | FILE_SHARE_WRITE, true, true},
      {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, true},
      {FILE_SHARE_READ, true, false},
      {0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    TestFolder folder;
    folder.Write("能力.ini", "old\r\n");
    {
      FileHeldElsewhere held(folder.File("能力.ini"), GENERIC_READ | GENERIC_WRITE, c.share);
      ASSERT_TRUE(held.Held());
      EXPECT_EQ(ReadFileBytes(folder.File("能力.ini"), 100).has_value(), c.readable);
      if (c.readable) {
        EXPECT_EQ(ReadFileBytes(folder.File("能力.ini"), 100), "old\r\n");
      }
      EXPECT_EQ(WriteFileReplacing(folder.File("能力.ini"), "new\r\n"), c.writable);
      EXPECT_EQ(folder.Names(), Names{"能力.ini"});
    }
    EXPECT_EQ(folder.Read("能力.ini"), c.writable ? "new\r\n" : "old\r\n");
  }
}

// Where the path leaves room for two hex digits only and every such name
// beside the target is taken (by files, one by a folder), they all stay
// untouched and the target is still saved.
TEST(FileBytes, TakenTemporaryNamesAreLeftAloneAndTheSaveStillHappens) {
  TestFolder base;
  const std::string inner(255 - 2 - base.Path().size() - 1, 'f');
  base.MakeFolder(inner);
  const std::string folder = base.File(inner);
  Names expected{"a"};
  for (int n = 0; n < 256; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "~st%02x", n);
    if (n == 0x7f) base.MakeFolder(inner + "\\" + name);
    else base.Write(inner + "\\" + name, "mine");
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  const std::string path = folder + "\\a";
  ASSERT_EQ(path.size(), 255u);
  ASSERT_TRUE(WriteFileReplacing(path, "saved\r\n"));
  EXPECT_EQ(ReadFileBytes(path, 100), "saved\r\n");
  EXPECT_EQ(base.Names(inner), expected);
  EXPECT_EQ(base.Read(inner + "\\~st00"), "mine");
  EXPECT_EQ(base.Read(inner + "\\~stff"), "mine");
  EXPECT_TRUE(base.Names(inner + "\\~st7f").empty());
  EXPECT_NE(GetFileAttributesA(base.File(inner + "\\~st7f").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}
#endif
