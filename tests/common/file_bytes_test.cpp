/*
 * Runs WriteFileReplacing and ReadFileBytes against real files in a temporary TestFolder. Each
 * test prepares the folder, makes the calls, then checks the bytes on disk. Several tests also
 * compare the folder's list of names, which shows up a temporary file left behind by a successful
 * or a refused save.
 */
#include "common/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

using Names = std::vector<std::string>;

TEST(FileBytes, WriteReplacesTheWholeFile) {
  TestFolder folder;
  folder.Write("x.txt", std::string(1000, 'a'));
  ASSERT_TRUE(WriteFileReplacing(folder.File("x.txt"), "short\r\n"));
  EXPECT_EQ(folder.Read("x.txt"), "short\r\n");
  // The length 5 is needed because the text starts with a zero byte; without it the string would
  // be empty.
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
  // Names come back in byte order, so the capital "T" sorts before "k".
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
    // Works backwards from the wanted path length. For 255 and "a" the folder gets 255 - 1 - 1 =
    // 253 bytes; with a 40-byte base path, inner is 253 - 40 - 1 = 212 letters.
    const std::size_t folderBytes = c.pathBytes - std::strlen(c.name) - 1;
    // Keeps the unsigned subtraction below from wrapping and leaves inner at least one letter.
    ASSERT_GT(folderBytes, base.Path().size() + 1);
    const std::string inner(folderBytes - base.Path().size() - 1, 'f');
    base.MakeFolder(inner);
    const std::string path = base.File(inner) + base.Separator() + c.name;
    ASSERT_EQ(path.size(), c.pathBytes);
    // The first pass creates the file, the second replaces it.
    for (const std::string bytes : {"first\r\n", "second, longer\r\n"}) {
      ASSERT_TRUE(WriteFileReplacing(path, bytes));
      EXPECT_EQ(ReadFileBytes(path, 1000), bytes);
    }
    EXPECT_EQ(base.Names(inner), Names{c.name});
  }
}

