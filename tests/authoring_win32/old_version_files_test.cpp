// The old-version folders on a real test drive: their tree listed, the
// matching files hashed, the version list of the session's project.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/core/memory_file_list.h"
#include "authoring/win32/old_version_files.h"
#include "common/win32/wide_text.h"
#include "tests/support/version_lines.h"
#include "tests/support/win32/test_files.h"

namespace {
using test_support::NewVersionLine;
using test_support::OldVersionLine;
using test_support::Sha256HexOf;

class OldVersionFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two installs, a copy of 1.0 in a folder 表 (ending in 0x5C), a tool's
    // DLL of the same name in another folder; the new file beside them.
    Write(old_.File("1.0\\bin\\a.dll"), "a 1.0");
    Write(old_.File("1.1\\bin\\a.dll"), "a 1.1 longer");
    Write(old_.File("1.1\\tools\\a.dll"), "the tool's own");
    Write(old_.File("表\\ソ\\bin\\A.DLL"), "a 1.0");
    Write(newFiles_.File("a.dll"), "a 2.0");
    AuthoringModel& model = session_->model;
    model.exchangeTable.items[0].name.Store("本体");
    model.exchangeTable.items[0].oldNames[0].Store("bin\\a.dll");
    model.exchangeTable.items[0].newNames[0].Store("a.dll");
    model.oldVersions.folders[0].Store(old_.Path());
    model.oldVersions.count = 1;
    rows_.Append("a.dll", newFiles_.Path(), "5", "2001/09/30 07:05");
  }
  static void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(test_support::WriteText(path, bytes)) << path;
  }

  test_support::DriveFolder old_{"d:\\"};
  test_support::DriveFolder newFiles_{"e:\\"};
  std::unique_ptr<AuthoringSession> session_ = std::make_unique<AuthoringSession>();
  MemoryFileList rows_;
};
}  // namespace

TEST_F(OldVersionFilesTest, TheVersionListOfTheProjectHoldsEachDistinctOldVersionFoundOnTheDrive) {
  const KnownVersions known = MakeVersionListBytes(*session_, rows_);
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone) << known.path;
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "a 2.0") + OldVersionLine("a 1.0") + OldVersionLine("a 1.1 longer"));
}

TEST_F(OldVersionFilesTest, AFileIsHashedInFullAndWhatIsNoFileIsNotHashed) {
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 1000);
  Write(old_.File("big.bin"), big);  // several read chunks
  FileVersion version;
  ASSERT_TRUE(FileVersionOnDisk(old_.File("big.bin"), version));
  EXPECT_EQ(version.size, big.size());
  EXPECT_EQ(version.hash, Sha256Of(big.data(), big.size()));
  EXPECT_FALSE(FileVersionOnDisk(old_.File("missing.dll"), version));
  EXPECT_FALSE(FileVersionOnDisk(old_.File("1.0"), version)) << "a folder";
}

// Wine makes no links (its CreateSymbolicLinkW does nothing): the find
// calls give them, as Windows lists a junction, a folder's symbolic link and
// a file's.
namespace fake_find {
struct Listing {
  std::wstring pattern;
  std::vector<std::pair<std::wstring, DWORD>> entries;  // name, attributes
  std::size_t next = 0;
};
std::vector<Listing>* listings = nullptr;
std::vector<std::wstring>* asked = nullptr;

void Fill(Listing& listing, LPWIN32_FIND_DATAW entry) {
  *entry = WIN32_FIND_DATAW{};
  const auto& [name, attributes] = listing.entries[listing.next++];
  lstrcpyW(entry->cFileName, name.c_str());
  entry->dwFileAttributes = attributes;
}
HANDLE WINAPI First(LPCWSTR pattern, LPWIN32_FIND_DATAW entry) {
  asked->push_back(pattern);
  for (Listing& listing : *listings)
    if (listing.pattern == pattern) {
      listing.next = 0;
      Fill(listing, entry);
      return reinterpret_cast<HANDLE>(&listing);
    }
  SetLastError(ERROR_PATH_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}
BOOL WINAPI Next(HANDLE find, LPWIN32_FIND_DATAW entry) {
  Listing& listing = *reinterpret_cast<Listing*>(find);
  if (listing.next == listing.entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(listing, entry);
  return TRUE;
}
BOOL WINAPI Close(HANDLE) { return TRUE; }
}  // namespace fake_find

TEST_F(OldVersionFilesTest, LinksAreListedAsLinksAndNeitherEnteredNorHashed) {
  constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY, kLink = FILE_ATTRIBUTE_REPARSE_POINT;
  std::vector<fake_find::Listing> listings = {
      {L"X:\\old\\*", {{L".", kFolder}, {L"..", kFolder}, {L"junction", kFolder | kLink}, {L"bin", kFolder}}},
      {L"X:\\old\\bin\\*", {{L"a.dll", kLink}}},  // a file's symbolic link
      {L"X:\\old\\junction\\*", {{L"a.dll", 0}}},
  };
  std::vector<std::wstring> asked;
  fake_find::listings = &listings;
  fake_find::asked = &asked;
  DiskOldTreeLister lister({fake_find::First, fake_find::Next, fake_find::Close});
  std::vector<std::string> seen;
  ASSERT_TRUE(lister.ListFolder("X:\\old", [&](const OldTreeEntry& entry) {
    seen.push_back(std::string(entry.name) + (entry.isFolder ? " folder" : "") + (entry.isLink ? " link" : ""));
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"junction folder link", "bin folder"}));

  std::vector<std::string> hashed;
  const KnownVersions known = CollectKnownVersions(
      session_->model.exchangeTable, {"X:\\old"}, rows_, lister, [&](std::string_view path, FileVersion& version) {
        hashed.emplace_back(path);
        return FileVersionOnDisk(path, version);
      });
  ASSERT_EQ(known.status, KnownVersionsStatus::kDone) << known.path;
  EXPECT_EQ(known.listBytes, "TVER 1\r\n" + NewVersionLine(0, 0, "a 2.0"));
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"X:\\old\\*", L"X:\\old\\*", L"X:\\old\\bin\\*"}));
  EXPECT_EQ(hashed, (std::vector<std::string>{newFiles_.File("a.dll")})) << "the new file only";
}

// A name code page 932 cannot spell (Hangul) stops the collection at its
// folder: a version behind it would go unnoticed.
TEST_F(OldVersionFilesTest, AFolderHoldingANameOutsideCodePage932IsRefusedWhole) {
  const std::wstring hangul = WidePath(old_.File("1.1")).CStr() + std::wstring(L"\\\xD55C.txt");
  HANDLE file = CreateFileW(hangul.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const KnownVersions known = MakeVersionListBytes(*session_, rows_);
  EXPECT_EQ(known.status, KnownVersionsStatus::kOldFolderUnreadable);
  EXPECT_EQ(known.path, old_.File("1.1"));
  EXPECT_TRUE(known.listBytes.empty());

  session_->model.oldVersions.folders[0].Store(old_.File("no such folder"));
  EXPECT_EQ(MakeVersionListBytes(*session_, rows_).status, KnownVersionsStatus::kOldFolderUnreadable);
}
