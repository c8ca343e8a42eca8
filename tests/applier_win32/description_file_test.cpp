// The description file as the applier opens it on Windows: the first 5000
// bytes, read by the applier alone.
#include <windows.h>

#include <gtest/gtest.h>

#include "applier/win32/description_file.h"
#include "applier_test_support.h"

using namespace applier;
using namespace applier_test;

namespace {

// The current folder moved to `folder` for one read.
std::string ReadIn(const std::string& folder) {
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof previous, previous);
  EXPECT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  static RawText raw;
  raw.fill('?');
  const std::size_t got = ReadDescriptionBytes(raw);
  SetCurrentDirectoryA(previous);
  // Whatever was not read is zero bytes.
  for (std::size_t i = got; i < raw.size(); ++i) EXPECT_EQ(raw[i], 0) << i;
  return std::string(raw.data(), got);
}

}  // namespace

TEST(DescriptionFile, ReadsTheFirst5000BytesOfTheCurrentFolders) {
  DriveFolder folder("c:\\");
  EXPECT_EQ(ReadIn(folder.Path()), "");  // no file
  const std::string text = "TIT=T\r\n" + std::string(6000, 'z');
  WriteText(folder.File("Tarvelmond.txt"), text);
  EXPECT_EQ(ReadIn(folder.Path()), text.substr(0, 5000));
}

TEST(DescriptionFile, IsOpenedWithoutSharing) {
  DriveFolder folder("c:\\");
  WriteText(folder.File("Tarvelmond.txt"), "NAM=A\r\nNEND\r\n");
  HANDLE other = CreateFileA(folder.File("Tarvelmond.txt").c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadIn(folder.Path()), "");  // another reader holds it: nothing is read
  CloseHandle(other);
  EXPECT_EQ(ReadIn(folder.Path()), "NAM=A\r\nNEND\r\n");
}
