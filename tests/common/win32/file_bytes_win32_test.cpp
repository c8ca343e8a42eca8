// The Windows file calls under other programs' handles and taken names.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "tests/support/test_folder.h"

using Names = std::vector<std::string>;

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
