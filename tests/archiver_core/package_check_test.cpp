/*
 * Tests the check that entries of an archive pass before they go into a package. SameFileName
 * compares two names without regard to case, character by character in double-byte text.
 * PackageEntryCheck uses such a comparison over a whole archive: Check is called once per entry
 * header, in turn, and remembers the names it accepted, so its answer depends on the calls before.
 * Holds asks whether a name is among them.
 */
#include "archiver/core/package_check.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
