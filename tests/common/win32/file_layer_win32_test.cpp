// The file layer where only Windows shows it: a file another program
// holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_layer.h"
#include "tests/support/test_folder.h"

namespace {

using Names = std::vector<std::string>;

// What only Windows shows: a file another program holds.
TEST(FileLayer, AHeldTargetIsSaidToBeInUse) {
  TestFolder folder;
  folder.Write("held.dll", "old");
  FileHeldElsewhere held(folder.File("held.dll"), GENERIC_READ, 0);
  ASSERT_TRUE(held.Held());
  const FileStatus written = WriteWholeFile(folder.File("held.dll"), "new");
  EXPECT_EQ(written.problem, FileProblem::kInUse);
  EXPECT_EQ(FileStatusText(written).rfind("Windows のエラー ", 0), 0u) << FileStatusText(written);
  std::string read;
  EXPECT_EQ(ReadWholeFile(folder.File("held.dll"), 10, read).problem, FileProblem::kInUse);
  EXPECT_EQ(folder.Names(), Names{"held.dll"});
}

// A read shared with readers only (the archiver's) refuses a file another
// program writes, and keeps anyone from writing, moving or deleting it
// while it is open; a plain read shares it with them.
TEST(FileLayer, AReadSharedWithReadersOnlyKeepsTheFileAsItIs) {
  TestFolder folder;
  folder.Write("表.lzh", "archive");
  {
    FileHeldElsewhere writer(folder.File("表.lzh"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.Held());
    FileInput readersOnly, plain;
    EXPECT_EQ(readersOnly.Open(folder.File("表.lzh"), FileSharing::kReadersOnly).problem, FileProblem::kInUse);
    EXPECT_TRUE(plain.Open(folder.File("表.lzh")).Ok());
  }
  FileInput in;
  ASSERT_TRUE(in.Open(folder.File("表.lzh"), FileSharing::kReadersOnly).Ok());
  EXPECT_EQ(WriteFileInPlace(folder.File("表.lzh"), "changed").problem, FileProblem::kInUse);
  EXPECT_FALSE(RemoveFileAt(folder.File("表.lzh")).Ok());
  FileInput another;
  EXPECT_TRUE(another.Open(folder.File("表.lzh"), FileSharing::kReadersOnly).Ok());
  in.Close();
  another.Close();
  EXPECT_EQ(folder.Read("表.lzh"), "archive");
  EXPECT_TRUE(RemoveFileAt(folder.File("表.lzh")).Ok());
}

// Every handle kind CloseHandle closes is held the same way: a pipe's ends.
TEST(FileLayer, APipesEndsAreClosedByTheirHandles) {
  HANDLE read = nullptr, write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
  {
    const FileHandle readEnd(reinterpret_cast<std::intptr_t>(read));
    FileHandle writeEnd(reinterpret_cast<std::intptr_t>(write));
    EXPECT_TRUE(writeEnd.Reset());
    EXPECT_FALSE(test_support::IsNativeHandleOpen(reinterpret_cast<std::intptr_t>(write)));
    EXPECT_TRUE(test_support::IsNativeHandleOpen(reinterpret_cast<std::intptr_t>(read)));
  }
  EXPECT_FALSE(test_support::IsNativeHandleOpen(reinterpret_cast<std::intptr_t>(read)));
}

}  // namespace
