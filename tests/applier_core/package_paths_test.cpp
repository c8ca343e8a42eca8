#include "applier/core/package_paths.h"

#include <gtest/gtest.h>

#include <memory>


using namespace applier;

TEST(PackagePaths, JoinsTheStartFolderWithinTheBuffer) {
  Text256 path;
  EXPECT_TRUE(JoinStartFolder("C:\\pkg", "a.dll", path));
  EXPECT_EQ(path.View(), "C:\\pkg\\a.dll");
  EXPECT_TRUE(JoinStartFolder("D:\\", "a.dll", path));
  EXPECT_EQ(path.View(), "D:\\a.dll");  // a drive root gets no second backslash
  EXPECT_FALSE(JoinStartFolder("C:\\pkg", "..\\x", path));
  // A refused join clears the path, which still held "D:\a.dll" from the call before.
  EXPECT_TRUE(path.Empty());
  // Folder 248, backslash 1 and name 6 give 255; a seven-byte name gives 256.
  const std::string folder = "C:\\" + std::string(245, 'f');  // 248 bytes
  EXPECT_TRUE(JoinStartFolder(folder, "123456", path));      // 255 bytes
  EXPECT_EQ(path.Length(), 255u);
  EXPECT_FALSE(JoinStartFolder(folder, "1234567", path));    // 256 bytes do not fit
}

TEST(PackagePaths, CleanUpListsEveryItemsNewFilesThenTheDescription) {
  auto table = std::make_unique<ExchangeTable>();
  table->items[0].name.Store("A");
  table->items[0].newNames[0].Store("x.dll");
  table->items[0].newNames[1].Store("y.dll");
  table->items[0].newNames[2].Store("予定.dll");  // trail byte 0x5C
  table->items[0].newNames[3].Store("beyond.dll");  // not counted
  table->items[0].pairCount = 3;
  table->items[1].name.Store("B");
  table->items[1].newNames[0].Store("..\\outside.dll");
  table->items[1].newNames[1].Store("z.dll");
  table->items[1].newNames[2].Store("NUL");           // a device: no file to delete
  table->items[1].newNames[3].Store("\x85\x40.dll");  // no UTF-16 form: no file of that name
  table->items[1].pairCount = 4;
  table->items[2].name.Store("not counted");
  table->items[2].newNames[0].Store("w.dll");
  table->items[2].pairCount = 1;

  std::vector<std::string> listed;
  ListExtractedFiles(*table, 2, "C:\\pkg", [&](const Text256& path) { listed.push_back(path.Str()); });
  EXPECT_EQ(listed, (std::vector<std::string>{"C:\\pkg\\x.dll", "C:\\pkg\\y.dll", "C:\\pkg\\予定.dll", "C:\\pkg\\z.dll",
                                              "C:\\pkg\\Tarvelmond.txt"}));
}
