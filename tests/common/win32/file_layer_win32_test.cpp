// The file layer where only Windows shows it: a file another program
// holds, and the handle type over Windows handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_layer.h"
#include "tests/support/test_folder.h"

namespace {

using Names = std::vector<std::string>;

std::intptr_t OpenNative(const std::string& path) {
  return reinterpret_cast<std::intptr_t>(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}
bool IsOpen(std::intptr_t native) {
  DWORD flags = 0;
  return GetHandleInformation(reinterpret_cast<HANDLE>(native), &flags) != 0;
}

// The handle type: a move hands the file on, the last owner closes it.
TEST(FileLayer, AHandleIsClosedOnceByItsLastOwner) {
  TestFolder folder;
  folder.Write("a.txt", "a");
  const std::intptr_t native = OpenNative(folder.File("a.txt"));
  ASSERT_TRUE(IsOpen(native));
  {
    FileHandle first(native);
    FileHandle second(std::move(first));
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Native(), native);
    FileHandle third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(native));
  }
  EXPECT_FALSE(IsOpen(native));
  FileHandle none;
  EXPECT_TRUE(none.Reset());  // nothing held, nothing to close
}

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

}  // namespace
