#include "archiver/core/package_check.h"

#include <gtest/gtest.h>

#include <string>

#include "common/file_name_compare.h"

namespace {

// The defaults make an ordinary compressed file without a folder, so a case spells out only what
// should get it refused.
lzh::EntryHeader Header(const std::string& name, const std::string& method = "-lh5-", const std::string& folder = "") {
  lzh::EntryHeader header;
  header.name = name;
  header.method = method;
  header.folder = folder;
  return header;
}

TEST(PackageCheck, ComparesNamesAsTheFileSystemDoes) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Readme.TXT", "readme.txt", true},
      {"表.txt", "表.TXT", true},       // 表 ends in 0x5C: its trail byte is no letter
      {"ａｂｚ", "ＡＢＺ", true},        // full-width Latin
      {"αω", "ΑΩ", true},              // Greek
      {"аяд", "АЯД", true},            // Cyrillic, across the gap at 0x847F
      {"ёЁ", "ЁЁ", true},
      {"ａ", "a", false},              // full-width and ASCII stay apart
      {"ソ", "ソ", true},
      {"ソ", "ゾ", false},
      {"\x83\x41", "\x83\x61", false},  // a trail byte is never folded as ASCII
      {"ab", "abc", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    // Compared both ways round, as the answer must not depend on which name comes first.
    EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameFileName(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(PackageCheck, RefusesWhatTheStubCannotExtractAndNamesMetTwice) {
  struct Case {
    const char* what;
    lzh::EntryHeader header;
    PackageRefusal refusal;
  };
  lzh::EntryHeader link = Header("l");
  // Name and method stay those of a plain file, so the link mark alone causes the refusal.
  link.hasUnixSymlink = true;
  const Case cases[] = {
      {"plain", Header("予定表.exe"), PackageRefusal::kNone},
      {"a folder entry", Header("docs", "-lhd-"), PackageRefusal::kFolderOrLink},
      {"a link", link, PackageRefusal::kFolderOrLink},
      {"a folder part", Header("readme.txt", "-lh5-", "docs"), PackageRefusal::kBadName},
      {"a device name", Header("NUL.txt"), PackageRefusal::kBadName},
      {"..", Header(".."), PackageRefusal::kBadName},
  };
  for (const Case& c : cases) {
    // A fresh check for each case, so no name met earlier can influence the result.
    PackageEntryCheck check;
    EXPECT_EQ(check.Check(c.header), c.refusal) << c.what;
  }

  PackageEntryCheck check;
  EXPECT_EQ(check.Check(Header("Ａ表.txt")), PackageRefusal::kNone);
  EXPECT_EQ(check.Check(Header("$")), PackageRefusal::kNone);
  EXPECT_EQ(check.Check(Header("$")), PackageRefusal::kNone);  // "$" is never written: no second file
  EXPECT_EQ(check.Check(Header("b.txt")), PackageRefusal::kNone);
  // Equals the first name once full-width letters, ASCII letters and the double-byte 表 between
  // them are each compared by their own rule.
  EXPECT_EQ(check.Check(Header("ａ表.TXT")), PackageRefusal::kSameName);
  EXPECT_TRUE(check.Holds("B.TXT"));
  EXPECT_FALSE(check.Holds("$"));
  EXPECT_FALSE(check.Holds("c.txt"));
}

TEST(PackageCheck, RefusesWhatTheFileSystemTakesForOneNameAfterConversion) {
  // Two codes of one character, and the two cases of a Roman numeral: one
  // name to Windows, so the second entry could not be extracted beside the
  // first. 0xFA5C ends in the byte 0x5C.
  const char* const pairs[][2] = {
      {"\x87\x90.txt", "\x81\xE0.txt"},  // ≒
      {"\xED\x40.txt", "\xFA\x5C.txt"},  // 纊
      {"\x87\x54.txt", "\xFA\x4A.txt"},  // Ⅰ
      {"\x87\x54.txt", "\xFA\x40.txt"},  // Ⅰ and ⅰ
      {"表\x87\x54", "表\xEE\xEF"},      // Ⅰ and the NEC-selected ⅰ
  };
  for (const auto& pair : pairs) {
    PackageEntryCheck check;
    EXPECT_EQ(check.Check(Header(pair[0])), PackageRefusal::kNone) << pair[0];
    EXPECT_EQ(check.Check(Header(pair[1])), PackageRefusal::kSameName) << pair[0] << " / " << pair[1];
    EXPECT_TRUE(check.Holds(pair[1]));
  }
}

TEST(PackageCheck, RefusesNamesWithoutAUtf16Form) {
  for (const char* name : {"\x85\x40.txt", "\xA0", "\xFD.dll", "a\xFE", "予\xFF"}) {
    PackageEntryCheck check;
    EXPECT_EQ(check.Check(Header(name)), PackageRefusal::kBadName) << name;
  }
}

TEST(PackageCheck, ManyEntriesAreEachComparedWithEveryEarlierOne) {
  // Past every growth of the table: each name is found again whatever the
  // case it is asked in, and a name never passed is not.
  PackageEntryCheck check;
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(check.Check(Header("ａ表" + std::to_string(i) + ".dat")), PackageRefusal::kNone) << i;
  for (int i = 0; i < 3000; i += 7) {
    EXPECT_EQ(check.Check(Header("Ａ表" + std::to_string(i) + ".DAT")), PackageRefusal::kSameName) << i;
    EXPECT_TRUE(check.Holds("Ａ表" + std::to_string(i) + ".dat")) << i;
  }
  EXPECT_FALSE(check.Holds("ａ表3000.dat"));
  EXPECT_FALSE(check.Holds("ａ表.dat"));
}

}  // namespace
