#include "common/file_name_compare.h"

#include <gtest/gtest.h>

TEST(SameFileName, FoldsTheLettersCodePage932HasInTwoCases) {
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
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(SameFileName(c.b, c.a), c.same) << c.a << " " << c.b;
  }
}
