// The file layer where only Windows shows it: a file another program
// holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_layer.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/temp_beside.h"
#include "common/win32/wide_text.h"
#include "tests/support/test_folder.h"

namespace {

using Names = std::vector<std::string>;

DWORD WINAPI ReturnSeven(void*) { return 7; }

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

// The layer's Win32 forms (for code that makes its own calls): a Windows
// error becomes the same reason as the layer's own calls give, and the one
// system-error text has a wide form of the same words.
TEST(FileLayer, AWindowsErrorBecomesItsReasonAndTheSameTextInBothForms) {
  struct Case {
    DWORD error;
    FileProblem problem;
  } cases[] = {
      {ERROR_SUCCESS, FileProblem::kNone},         {ERROR_FILE_NOT_FOUND, FileProblem::kNotFound},
      {ERROR_PATH_NOT_FOUND, FileProblem::kNotFound}, {ERROR_ACCESS_DENIED, FileProblem::kDenied},
      {ERROR_SHARING_VIOLATION, FileProblem::kInUse}, {ERROR_LOCK_VIOLATION, FileProblem::kInUse},
      {ERROR_FILE_READ_ONLY, FileProblem::kReadOnly}, {ERROR_WRITE_PROTECT, FileProblem::kReadOnly},
      {ERROR_DISK_FULL, FileProblem::kDiskFull},      {ERROR_HANDLE_DISK_FULL, FileProblem::kDiskFull},
      {ERROR_DIRECTORY, FileProblem::kIsFolder},      {ERROR_UNABLE_TO_REMOVE_REPLACED, FileProblem::kOther},
  };
  for (const Case& c : cases) {
    const FileStatus status = FileStatusOf(c.error);
    EXPECT_EQ(status.problem, c.problem) << c.error;
    EXPECT_EQ(status.systemCode, c.error);
    wchar_t wide[512];
    const std::size_t length = FileStatusTextWide(status, wide, 512, kSystemErrorLead);
    EXPECT_EQ(length, std::wstring_view(wide).size());
    char narrow[1024] = {};
    ASSERT_TRUE(WideToCp932(std::wstring_view(wide, length), narrow, sizeof narrow)) << c.error;
    EXPECT_EQ(std::string(narrow), FileStatusText(status)) << c.error;
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(length, 0u);
      continue;
    }
    const std::string lead = "Windows のエラー " + std::to_string(c.error);
    EXPECT_EQ(std::string(narrow).rfind(lead, 0), 0u) << narrow;
    // The system's words, where it has some, follow the number.
    if (std::string(narrow).size() > lead.size()) EXPECT_EQ(std::string(narrow).compare(lead.size(), 2, ": "), 0) << narrow;
  }
  // A buffer too small for the words keeps the number, cut nowhere else;
  // one too small for the number holds nothing.
  wchar_t small[40];
  const std::size_t length = FileStatusTextWide(FileStatusOf(ERROR_SHARING_VIOLATION), small, 20, kSystemErrorLead);
  EXPECT_EQ(std::wstring_view(small, length), L"Windows のエラー 32");
  EXPECT_EQ(FileStatusTextWide(FileStatusOf(ERROR_SHARING_VIOLATION), small, 10, kSystemErrorLead), 0u);
  EXPECT_EQ(small[0], 0);
  // A program's own lead, in its user's language, before the same number.
  EXPECT_EQ(std::wstring_view(small, FileStatusTextWide(FileStatusOf(ERROR_SHARING_VIOLATION), small, 19,
                                                        L"Windows error ")),
            L"Windows error 32");
  // The reason of the call that just failed; the fallback when it set none.
  SetLastError(ERROR_LOCK_VIOLATION);
  EXPECT_EQ(LastFileStatus(ERROR_GEN_FAILURE).problem, FileProblem::kInUse);
  SetLastError(0);
  EXPECT_TRUE(LastFileStatus().Ok());
  EXPECT_EQ(LastFileStatus(ERROR_WRITE_FAULT).systemCode, static_cast<std::uint32_t>(ERROR_WRITE_FAULT));
}

// A handle the system returned is held whatever its failure value: a file's
// INVALID_HANDLE_VALUE and a thread's null hold nothing; a thread handle
// held is closed with its holder.
TEST(FileLayer, HeldSystemHandlesAreClosedByTheirHolders) {
  EXPECT_FALSE(HoldHandle(INVALID_HANDLE_VALUE).Valid());
  EXPECT_FALSE(HoldObject(nullptr).Valid());
  EXPECT_FALSE(HoldObject(INVALID_HANDLE_VALUE).Valid());
  FileHandle holder = HoldObject(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(holder.Valid());
  EXPECT_FALSE(Hold(holder, NoneIfNull(nullptr)));
  HANDLE thread = CreateThread(nullptr, 0, ReturnSeven, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  {
    const FileHandle held = HoldObject(thread);
    ASSERT_TRUE(held.Valid());
    EXPECT_EQ(WaitForSingleObject(AsHandle(held), 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(AsHandle(held), &code));
    EXPECT_EQ(code, 7u);
  }
  EXPECT_FALSE(test_support::IsNativeHandleOpen(reinterpret_cast<std::intptr_t>(thread)));
}

// The whole file into a fixed buffer from a handle its caller opened: all
// of it, or exactly the buffer's worth of a longer one.
TEST(FileLayer, AWholeFileIsReadIntoAFixedBufferUpToItsSize) {
  TestFolder folder;
  const std::string bytes(70000, 'x');
  folder.Write("表.txt", bytes + "end");
  struct Case {
    std::size_t capacity, got;
  } cases[] = {{80000, 70003}, {70003, 70003}, {100, 100}, {0, 0}};
  static char buffer[80000];
  for (const Case& c : cases) {
    const WidePath path{std::string_view(folder.File("表.txt"))};
    const FileHandle file = HoldHandle(
        CreateFileW(path.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.Valid());
    std::size_t got = 12345;
    ASSERT_TRUE(ReadWholeFileInto(file, buffer, c.capacity, got).Ok()) << c.capacity;
    EXPECT_EQ(got, c.got) << c.capacity;
    EXPECT_EQ(std::string(buffer, got), (bytes + "end").substr(0, c.got)) << c.capacity;
  }
  // A handle opened without read access reads nothing and says why.
  const WidePath path{std::string_view(folder.File("表.txt"))};
  const FileHandle attributesOnly = HoldHandle(CreateFileW(path.CStr(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                                           OPEN_EXISTING, 0, nullptr));
  std::size_t got = 0;
  EXPECT_EQ(ReadWholeFileInto(attributesOnly, buffer, 100, got).problem, FileProblem::kDenied);
  EXPECT_EQ(got, 0u);
}

// The fresh file beside a target in its held form: the one naming rule,
// the handle in a FileHandle, a failure as its reason.
TEST(FileLayer, AFreshFileBesideATargetIsHeldOrSaysWhyNot) {
  TestFolder folder;
  const WidePath target{std::string_view(folder.File("表\\予定.dll"))};
  WidePath fresh;
  FileHandle file;
  EXPECT_EQ(CreateFileBeside(target.CStr(), L"~ab", GENERIC_WRITE, fresh, file).problem, FileProblem::kNotFound);
  EXPECT_FALSE(file.Valid());
  EXPECT_TRUE(fresh.View().empty());
  ASSERT_TRUE(CreateDirectoryW(WidePath(std::string_view(folder.File("表"))).CStr(), nullptr));
  ASSERT_TRUE(CreateFileBeside(target.CStr(), L"~ab", GENERIC_WRITE, fresh, file).Ok());
  ASSERT_TRUE(file.Valid());
  DWORD wrote = 0;
  EXPECT_TRUE(WriteFile(AsHandle(file), "new", 3, &wrote, nullptr));
  char name[600] = {};
  ASSERT_TRUE(WideToCp932(fresh.View(), name, sizeof name));
  EXPECT_EQ(std::string(name).rfind(folder.File("表\\~ab"), 0), 0u) << name;
  // Shared with nobody while it is held.
  EXPECT_EQ(HoldHandle(CreateFileW(fresh.CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr)).Valid(), false);
  EXPECT_TRUE(file.Reset());
  EXPECT_EQ(folder.Read(std::string("表\\") + std::string(name).substr(folder.File("表\\").size())), "new");
}

// A folder's listing through its holder; a listing that could not start
// holds nothing (and its holder closes nothing).
TEST(FileLayer, AFolderListingIsWalkedThroughItsHolder) {
  TestFolder folder;
  ASSERT_TRUE(CreateDirectoryW(WidePath(std::string_view(folder.File("表"))).CStr(), nullptr));
  folder.Write("表\\a.txt", "a");
  const WidePath pattern{std::string_view(folder.File("表\\*"))};
  WIN32_FIND_DATAW entry;
  int names = 0;
  {
    const FindHandle find(FindFirstFileExW(pattern.CStr(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
    ASSERT_TRUE(find.Valid());
    do ++names;
    while (FindNextFileW(find.Native(), &entry));
  }
  EXPECT_EQ(names, 3);  // ".", ".." and a.txt
  const FindHandle none(FindFirstFileExW(WidePath(std::string_view(folder.File("no such\\*"))).CStr(), FindExInfoBasic,
                                         &entry, FindExSearchNameMatch, nullptr, 0));
  EXPECT_FALSE(none.Valid());
}

}  // namespace
