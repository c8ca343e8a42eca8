#include "common/file_bytes.h"

#include <gtest/gtest.h>

#include "tests/support/test_folder.h"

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

  folder.MakeFolder("Tarvelmond.txt");  // a folder stands in the file's place
  EXPECT_FALSE(WriteFileReplacing(folder.File("Tarvelmond.txt"), "new"));
  EXPECT_FALSE(WriteFileReplacing(folder.File("missing-folder") + "/x", "new"));
  EXPECT_FALSE(WriteFileReplacing("", "new"));
}

TEST(FileBytes, ReadTakesAtMostTheBytesAsked) {
  TestFolder folder;
  folder.Write("a.bin", std::string(600, 'z'));
  EXPECT_EQ(ReadFileBytes(folder.File("a.bin"), 512)->size(), 512u);
  EXPECT_EQ(ReadFileBytes(folder.File("a.bin"), 5000)->size(), 600u);
  EXPECT_FALSE(ReadFileBytes(folder.File("none.bin"), 512).has_value());
}
