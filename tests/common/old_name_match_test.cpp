#include "common/old_name_match.h"

#include <gtest/gtest.h>

TEST(OldNameMatches, APlainNameMatchesTheFileNameAndAFolderPartTheTrailingFolders) {
  struct Case {
    const char* path;
    const char* oldName;
    bool matches;
  } cases[] = {
      {"x.dll", "x.dll", true},
      {"1.0\\bin\\X.DLL", "x.dll", true},             // anywhere, as the file system compares
      {"1.0\\bin\\x.dll", "bin\\x.dll", true},
      {"1.0\\BIN\\x.dll", "bin\\x.dll", true},
      {"1.0\\bin\\x.dll", "1.0\\bin\\x.dll", true},
      {"1.0\\lib\\x.dll", "bin\\x.dll", false},       // the wrong folder
      {"bin\\x.dll", "1.0\\bin\\x.dll", false},       // more components than the path
      {"x.dll", "bin\\x.dll", false},
      {"1.0\\abin\\x.dll", "bin\\x.dll", false},      // whole components only
      {"1.0\\bin\\x.dll", "in\\x.dll", false},
      {"1.0\\bin\\x.dll.bak", "x.dll", false},
      {"表\\x.dll", "表\\x.dll", true},               // 表 ends in 0x5C: one component
      {"1.0\\表\\x.dll", "表\\x.dll", true},
      {"\x95\\x.dll", "表\\x.dll", false},            // a lead byte alone is no 表
      {"ソフト\\設定.ini", "ソフト\\設定.ini", true},
      {"ソフト\\設定.ini", "フト\\設定.ini", false},
      {"1.0\\x.dll", "\\x.dll", false},               // an empty component
      {"1.0\\x.dll", "1.0\\\\x.dll", false},
      {"1.0\\x.dll", "x.dll\\", false},
      {"1.0\\x.dll", "", false},
      {"c\\x.dll", "c:\\x.dll", false},               // a drive is no folder's name
      {"c:\\x.dll", "c:\\x.dll", false},              // not even in a whole path
      {"a\\..\\x.dll", "..\\x.dll", false},
      {"a\\.\\x.dll", ".\\x.dll", false},
      {"a/b\\x.dll", "a/b\\x.dll", false},
      {"\x83\x2f\\x.dll", "\x83\x2f\\x.dll", true},     // a trail byte 0x2F is no "/"
  };
  for (const Case& c : cases) EXPECT_EQ(OldNameMatches(c.path, c.oldName), c.matches) << c.path << " / " << c.oldName;
}
