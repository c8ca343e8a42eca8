// The temporary file beside a target: where it lands, how it is named, and
// what happens when no name is free.
#include "common/win32/temp_beside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace {

using Names = std::vector<std::string>;

std::wstring Wide(const std::string& cp932) {
  WidePath wide(cp932);
  EXPECT_TRUE(wide.Ok()) << cp932;
  return std::wstring(wide.View());
}

std::string Cp932(const wchar_t* wide) {
  char bytes[MAX_PATH * 2] = {};
  EXPECT_TRUE(WideToCp932(wide, bytes, sizeof bytes));
  return bytes;
}

bool IsHex(const std::string& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return !text.empty();
}

}  // namespace

// The file is made new, open for writing, in the target's folder, also where the
// folder's name ends in a 0x5C trail byte or is given with "/", and never in
// the folder a trail byte would seem to end.
TEST(TempBeside, TheFileIsMadeNewInTheTargetsFolder) {
  TestFolder folder;
  folder.MakeFolder("表");
  folder.MakeFolder("表\\ソ");
  const struct {
    std::string target;
    std::string inner;  // the folder the file must land in
    char separator;     // after the folder, as the target has it
  } cases[] = {
      {folder.File("表\\予定.txt"), "表", '\\'},
      {folder.File("表\\ソ\\能.dll"), "表\\ソ", '\\'},
      {folder.File("表") + "/a.txt", "表", '/'},
      {folder.File("表\\ソ\\"), "表\\ソ", '\\'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const Names before = folder.Names(c.inner);
    WidePath temp;
    HANDLE file = CreateFileBeside(Wide(c.target).c_str(), L"~ab", GENERIC_READ | GENERIC_WRITE, temp);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &wrote, nullptr));
    CloseHandle(file);
    const std::string path = Cp932(temp.CStr());
    const std::string name = path.substr(folder.File(c.inner).size() + 1);
    EXPECT_EQ(path.compare(0, folder.File(c.inner).size() + 1, folder.File(c.inner) + c.separator), 0) << path;
    EXPECT_EQ(name.size(), 7u) << name;
    EXPECT_EQ(name.compare(0, 3, "~ab"), 0) << name;
    EXPECT_TRUE(IsHex(name.substr(3))) << name;
    Names after = before;
    after.push_back(name);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(folder.Names(c.inner), after);
    EXPECT_EQ(folder.Read(c.inner + "\\" + name), "abc");
    DeleteFileW(temp.CStr());
  }
}

// A bare name puts the file in the current folder.
TEST(TempBeside, ABareNameTakesTheCurrentFolder) {
  TestFolder folder;
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(folder.Path()).c_str()));
  WidePath temp;
  HANDLE file = CreateFileBeside(L"a.txt", L"~ab", GENERIC_WRITE, temp);
  SetCurrentDirectoryW(saved);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::string name = Cp932(temp.CStr());
  EXPECT_EQ(name.size(), 7u) << name;
  EXPECT_EQ(folder.Names(), Names{name});
}

// A folder that leaves room for fewer digits gets fewer (one at the least);
// when all of those names are taken, by files or by a folder, or there is no
// room for one digit, nothing is made, nothing there is touched, and the
// reason is told.
TEST(TempBeside, ALongFolderGetsFewerDigitsAndNoFreeNameIsAnError) {
  TestFolder base;
  // Target paths of 255 units: the folder leaves room for two digits; one
  // more unit of folder leaves room for one, four more for none.
  const struct {
    std::size_t folderExtra;
    std::size_t digits;
  } rooms[] = {{0, 2}, {1, 1}, {2, 0}};
  for (const auto& room : rooms) {
    SCOPED_TRACE(room.folderExtra);
    const std::string inner = std::string(255 - 2 - base.Path().size() - 1 + room.folderExtra, 'f');
    base.MakeFolder(inner);
    const std::string target = base.File(inner) + "\\a";
    WidePath temp;
    HANDLE file = CreateFileBeside(Wide(target).c_str(), L"~ab", GENERIC_WRITE, temp);
    if (room.digits == 0) {
      EXPECT_EQ(file, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
      EXPECT_TRUE(base.Names(inner).empty());
      continue;
    }
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const std::string name = Cp932(temp.CStr()).substr(base.File(inner).size() + 1);
    EXPECT_EQ(name.size(), 3 + room.digits) << name;
    DeleteFileW(temp.CStr());
  }

  // Every one-digit name taken, one of them by a folder.
  const std::string inner(255 - 2 - base.Path().size(), 'f');
  Names taken;
  for (int n = 0; n < 16; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "~ab%x", n);
    if (n == 7) base.MakeFolder(inner + "\\" + name);
    else base.Write(inner + "\\" + name, "mine");
    taken.push_back(name);
  }
  WidePath temp;
  EXPECT_EQ(CreateFileBeside(Wide(base.File(inner) + "\\a").c_str(), L"~ab", GENERIC_WRITE, temp),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(temp.View(), L"");
  EXPECT_EQ(base.Names(inner), taken);
  EXPECT_EQ(base.Read(inner + "\\~ab0"), "mine");
  EXPECT_EQ(base.Read(inner + "\\~abf"), "mine");
}

// A folder that is not there: the system's reason, and an empty path.
TEST(TempBeside, AMissingFolderTellsWhy) {
  TestFolder folder;
  WidePath temp;
  EXPECT_EQ(CreateFileBeside(Wide(folder.File("no such\\x.txt")).c_str(), L"~ab", GENERIC_WRITE, temp),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(temp.View(), L"");
  EXPECT_TRUE(folder.Names().empty());
}

// A suffix ends the name after the digits, and its units count against the
// path's room: the digits make way for it, and no digit left is an error.
TEST(TempBeside, ASuffixEndsTheNameAndTakesItsRoom) {
  TestFolder base;
  WidePath temp;
  HANDLE file = CreateFileBeside(Wide(base.File("pkg.exe")).c_str(), L"~stv", GENERIC_WRITE, temp, L".lzh");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::string name = Cp932(temp.CStr()).substr(base.Path().size() + 1);
  EXPECT_EQ(name.size(), 12u) << name;
  EXPECT_EQ(name.compare(0, 4, "~stv"), 0) << name;
  EXPECT_TRUE(IsHex(name.substr(4, 4))) << name;
  EXPECT_EQ(name.substr(8), ".lzh");
  EXPECT_EQ(base.Names(), Names{name});
  DeleteFileW(temp.CStr());

  // The folder of two digits' room: one digit beside a suffix of one unit,
  // none beside one of two.
  const std::string inner(255 - 2 - base.Path().size() - 1, 'f');
  base.MakeFolder(inner);
  const std::wstring target = Wide(base.File(inner) + "\\a");
  file = CreateFileBeside(target.c_str(), L"~ab", GENERIC_WRITE, temp, L"x");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::string shortName = Cp932(temp.CStr()).substr(base.File(inner).size() + 1);
  EXPECT_EQ(shortName.size(), 5u) << shortName;
  EXPECT_EQ(shortName.back(), 'x') << shortName;
  DeleteFileW(temp.CStr());
  EXPECT_EQ(CreateFileBeside(target.c_str(), L"~ab", GENERIC_WRITE, temp, L".x"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_TRUE(base.Names(inner).empty());
}
