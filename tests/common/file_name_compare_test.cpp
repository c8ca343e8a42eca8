#include "common/file_name_compare.h"

#include <gtest/gtest.h>

#include <string>

TEST(SameFileName, DecidesAsTheFileSystemDoes) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"Setup.INI", "setup.ini", true},
      {"setup.ini", "setup.in", false},
      {"Ａｂ.txt", "ａＢ.txt", true},      // full-width Latin
      {"ΑΩ.dat", "αω.dat", true},          // Greek
      {"АЯ.dat", "ая.dat", true},          // Cyrillic, both sides of the gap at 0x847F
      {"Ы.dat", "ы.dat", true},            // Ы ends in the byte 0x5C
      {"Ａ.dll", "A.dll", false},          // full-width is not ASCII
      {"ア.dll", "ァ.dll", false},         // kana have no case
      {"\x83\x41.dll", "\x83\x61.dll", false},  // trail bytes 'A' and 'a' are no letters
      {"表.TXT", "表.txt", true},
      {"ソ.ini", "ゾ.ini", false},
      {"能力.DLL", "能力.dll", true},
      {"予定表.txt", "予定表.txt", true},
      {"表a", "表A", true},
      {"\x87\x54.txt", "\xFA\x4A.txt", true},    // Ⅰ under its NEC and its IBM code
      {"\x87\x54.txt", "\xFA\x40.txt", true},    // Ⅰ and ⅰ
      {"\xEE\xEF.txt", "\xFA\x4A.txt", true},    // ⅰ of the NEC-selected rows and Ⅰ
      {"\x87\x90", "\x81\xE0", true},            // ≒ under two codes
      {"\xED\x40", "\xFA\x5C", true},            // 纊 under two codes; 0xFA5C ends in 0x5C
      {"\x87\x54", "\x87\x55", false},           // Ⅰ and Ⅱ
      {"\x85\x40", "\x85\x40", true},            // no UTF-16 form: the same only as its own bytes
      {"\x85\x40", "\x85\x41", false},
      {"\xA0", "\xFD", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(SameFileName(c.b, c.a), c.same) << c.a << " " << c.b;
    EXPECT_EQ(FoldedFileName(c.a) == FoldedFileName(c.b), c.same) << c.a << " " << c.b;
  }
}

TEST(SameFileName, AFoldedNameKeepsItsLengthAndIsItsOwnFold) {
  for (const char* name : {"Setup.INI", "ａ表ソ能予", "\x87\x54\xFA\x40", "\xFA\x5C", "\x85\x40\xA0", "x\x81"}) {
    const std::string folded = FoldedFileName(name);
    EXPECT_EQ(folded.size(), std::string(name).size()) << name;
    EXPECT_EQ(FoldedFileName(folded), folded) << name;
    EXPECT_TRUE(SameFileName(folded, name)) << name;
  }
  EXPECT_EQ(FoldedFileName("表.Txt"), "表.TXT");
}

TEST(SameFileName, ANameHasAWideFormWhenEachOfItsCharactersHasOne) {
  struct Case {
    const char* text;
    bool wide;
  } cases[] = {
      {"", true}, {"setup.ini", true}, {"表ソ能予", true}, {"ｱｲｳ", true}, {"\x87\x54\xFA\x4A", true},
      {"\x85\x40", false}, {"a\xA0", false}, {"\xFD", false}, {"\xFE", false}, {"\xFF", false},
      {"表\x81", false},  // a lead byte without its trail byte
      {"\x81\x20", false},  // a lead byte before a byte that is no trail byte
  };
  for (const Case& c : cases) EXPECT_EQ(HasWideForm(c.text), c.wide) << c.text;
}
