// The drive search's platform side: the find functions as the walk sees
// them, and names found as the file system finds them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "applier/win32/drive_search.h"
#include "applier_test_support.h"
#include "common/win32/wide_text.h"

using namespace applier;
using namespace applier_test;

TEST(DriveSearch, FindsWhatTheFileSystemTakesForTheWantedName) {
  // The walk decides by the one file name rule, as CompareStringOrdinal
  // decides on the wide forms (tests/common: FileNameRule).
  struct Case {
    const char* onDisk;
    const char* wanted;
    bool same;
  } cases[] = {
      {"Setup.INI", "setup.ini", true},
      {"ａ表.dll", "Ａ表.DLL", true},
      {"ы.dat", "Ы.dat", true},                 // Ы ends in byte 0x5C
      {"\x87\x54.txt", "\xFA\x40.txt", true},     // Ⅰ and ⅰ, of the NEC and the IBM rows
      {"\x87\x54x.txt", "\xFA\x4Ax.txt", true},   // one Ⅰ under two codes
      {"予定.txt", "予定.txt", true},
      {"ソ.ini", "ゾ.ini", false},
      {"A.dll", "Ａ.dll", false},
      {"setup.ini", "setup.in", false},
  };
  DriveFolder onD("d:\\");
  DriveFolder start("c:\\");
  const std::string folder = "app\\表\\";
  for (const Case& c : cases) ASSERT_TRUE(WriteText(onD.File(folder + Unique(c.onDisk)), "old")) << c.onDisk;
  std::vector<WantedFile> wanted(std::size(cases));
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i].name.Store(Unique(cases[i].wanted));
  const auto session = MakeSession("", start.Path());
  SearchFixedDrives(session->startFolder.View(), wanted);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(wanted[i].found, cases[i].same) << cases[i].wanted << " " << cases[i].onDisk;
    if (cases[i].same)
      EXPECT_TRUE(SameFileName(wanted[i].foundPath.View(), onD.File(folder + Unique(cases[i].onDisk))))
          << cases[i].wanted << " " << wanted[i].foundPath.View();
  }
}

TEST(DriveSearch, FindsOldNamesInAnotherCaseAndWithTrailByte5C) {
  DriveFolder onD("d:\\");
  DriveFolder start("c:\\");
  const std::string names[][2] = {
      // as on the disk, as in the description
      {Unique("表"), Unique("表")},
      {Unique("ソフト"), Unique("ソフト")},
      {Unique("ａｂ能"), Unique("ＡＢ能")},
      {Unique("ωы予"), Unique("ΩЫ予")},
  };
  // The folder itself is named 表, whose second byte is 0x5C, the backslash. Code that splits the
  // path byte by byte would cut it in the middle of the character.
  for (const auto& name : names) WriteText(onD.File("app\\表\\" + name[0]), "old");
  std::vector<WantedFile> wanted(std::size(names));
  for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i].name.Store(names[i][1]);
  const auto session = MakeSession("", start.Path());
  SearchFixedDrives(session->startFolder.View(), wanted);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_TRUE(wanted[i].found) << names[i][1];
    // The path carries the spelling found on the disk, not the one asked for: ａｂ能 is returned
    // although ＡＢ能 was wanted.
    EXPECT_EQ(wanted[i].foundPath.View(), onD.File("app\\表\\" + names[i][0]));
  }
}

TEST(DriveSearch, TheRecycleBinsAndSystemVolumeInformationAreNotWalked) {
  DriveFolder onD("d:\\");
  DriveFolder start("c:\\");
  // The first name exists only in the system folders and must stay unfound. The second also has a
  // live copy, which must win over the deleted ones.
  const std::string binned = Unique("表binned"), both = Unique("表both");
  const std::vector<std::string> systemFolders = {"d:\\$Recycle.Bin", "d:\\RECYCLER", "d:\\RECYCLED",
                                                  "d:\\System Volume Information"};
  for (const std::string& folder : systemFolders) {
    ASSERT_TRUE(WriteText(folder + "\\S-1-5-21-1000\\" + binned, "deleted"));
    ASSERT_TRUE(WriteText(folder + "\\S-1-5-21-1000\\" + both, "deleted"));
  }
  ASSERT_TRUE(WriteText(onD.File("app\\" + both), "live"));
  std::vector<WantedFile> wanted(2);
  wanted[0].name.Store(binned);
  wanted[1].name.Store(both);
  const auto session = MakeSession("", start.Path());
  SearchFixedDrives(session->startFolder.View(), wanted);
  // Removes these folders whole, not just the files written above, so d: has to be a drive that
  // belongs to the tests.
  for (const std::string& folder : systemFolders) RemoveTree(folder);
  EXPECT_FALSE(wanted[0].found) << wanted[0].foundPath.View();
  EXPECT_EQ(wanted[1].foundPath.View(), onD.File("app\\" + both));
}

TEST(DriveSearch, NamesWithoutACodePage932FormAreSkipped) {
  // "é" has no code page 932 form; a best-fit guess would take it for "e".
  DriveFolder onD("d:\\");
  DriveFolder start("c:\\");
  const std::string stem = "tvm_caf", tail = "_" + std::to_string(GetCurrentProcessId()) + ".dll";
  const std::string inside = Unique("inside");
  WidePath folder(onD.File("app"));
  ASSERT_TRUE(CreateDirectoryW(folder.CStr(), nullptr));
  const std::wstring base(folder.View());
  const std::wstring wideTail(tail.begin(), tail.end()), wideInside(inside.begin(), inside.end());
  ASSERT_TRUE(CreateDirectoryW((base + L"\\\u00e9").c_str(), nullptr));
  for (const std::wstring& path : {base + L"\\tvm_caf\u00e9" + wideTail, base + L"\\\u00e9\\" + wideInside}) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  std::vector<WantedFile> wanted(3);
  wanted[0].name.Store(stem + "e" + tail);
  wanted[1].name.Store(stem + "?" + tail);
  wanted[2].name.Store(inside);
  SearchFixedDrives(start.Path(), wanted);
  for (const WantedFile& file : wanted) EXPECT_FALSE(file.found) << file.name.View() << " " << file.foundPath.View();
  // The entries the lister gives are those that have a form.
  FindFileLister lister;
  std::vector<std::string> names;
  lister.ListFolder(onD.File("app\\"), [&](const FolderEntry& entry) {
    names.push_back(std::string(entry.name));
    return true;
  });
  EXPECT_TRUE(names.empty()) << names.size();
}

TEST(DriveSearch, WineLinksToHostFoldersAreNotWalked) {
  // The prefix's Desktop, Documents and the like are host symbolic links,
  // into the host's home folder.
  char user[256] = {};
  DWORD size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  const std::string home = std::string("c:\\users\\") + user + "\\";
  FindFileLister lister;
  std::vector<std::string> links;
  lister.ListFolder(home, [&](const FolderEntry& entry) {
    if (entry.isFolder && entry.isReparsePoint) {
      links.push_back(std::string(entry.name));
      EXPECT_TRUE(IsFolderLink(entry)) << entry.name << " tag " << entry.reparseTag;
    }
    return true;
  });
  // Without a single link in the home folder the checks below would pass without testing anything.
  ASSERT_FALSE(links.empty()) << home;

  std::vector<WantedFile> wanted(1);
  // A name that exists nowhere keeps the walk from ending early on a find.
  wanted[0].name.Store(Unique("nowhere"));
  std::vector<std::string> entered;
  TreeWalkOptions options;
  const auto enter = [&](std::string_view folder) { entered.push_back(std::string(folder)); };
  options.onFolder = enter;
  SearchTreeForFiles(lister, "c:\\users", wanted, options);
  EXPECT_FALSE(wanted[0].found);
  // Proves that the walk reached the folder holding the links; otherwise the loop below could pass
  // on a walk that never came near them.
  EXPECT_NE(std::find(entered.begin(), entered.end(), home), entered.end());
  // rfind with position 0 is a test for a prefix. The closing backslash keeps a folder whose name
  // merely begins like a link's from counting as inside it.
  for (const std::string& link : links)
    for (const std::string& folder : entered) EXPECT_NE(folder.rfind(home + link + "\\", 0), 0u) << folder;
}
