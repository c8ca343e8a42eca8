#include "common/plain_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainFileName, PlainNamesPassWhateverTheirTrailBytes) {
  // 表, ソ, 能 and 予 end in the byte 0x5C, which is no backslash there.
  const char* const plain[] = {
      "Tarvelmond.exe", "Tarvelmond.txt", "$", "a", "表", "表x", "ソフト.dll", "能力予定.txt",
      "予定", "..a", ".hidden", "a b.txt", "a..b", "CONSOLE.txt", "con1", "nul_", "COM10", "LPT",
      "auxiliary", "x.con", "$Command=x", "\x83|",  // 0x83 0x7C is one character
      "a.dll", "\x95\x5c.txt", "\x87\x54.txt", "\xFA\x4A.txt", "ｱｲ.txt", "\xF0\x40.dat",  // a user-defined character
  };
  for (const char* name : plain) EXPECT_TRUE(IsPlainFileName(name)) << name;
}

TEST(PlainFileName, RefusesEveryNameThatIsNotOnePlainFile) {
  const std::string refused[] = {
      "",
      ".", "..", "...", "..\\x", "表\\..",       // 表 ends in 0x5C; the next 0x5C is a real backslash
      "表\\", "ソ\\x", "a\\b", "\\x", "x\\", "sub\\a.dll", "\\\\host\\x",
      "a/b", "/x", "../x",
      "C:x", "a:stream", "表:x", "c:a.dll",
      std::string("a\0b", 3), "x\x01", "tab\tname", "line\r\n", "\x7f",
      "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "x\x81", "表\x81", "\x81/x", "\x81..", "\x81\x01", "\x81\x7f", "\x81\xfd",
      "a.", "a ", "表 ", "予.",            // Windows drops a last dot or blank
      "CON", "con", "Nul", "NUL.txt", "nul.tar.gz", "AUX", "PRN.log", "CON .txt", "aux  ",
      "COM1", "com9.x", "LPT1", "lpt0", "CONIN$", "conout$.txt", "CLOCK$",
      "\x85\x40.txt", "\xA0.txt", "表\xFD", "\xFD",  // characters without a UTF-16 form
  };
  for (const std::string& name : refused) EXPECT_FALSE(IsPlainFileName(name)) << name;
}

}  // namespace
