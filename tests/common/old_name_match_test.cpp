#include "common/old_name_match.h"

#include <gtest/gtest.h>

#include "tests/support/old_name_cases.h"

TEST(OldNameMatches, APlainNameMatchesTheFileNameAndAFolderPartTheTrailingFolders) {
  for (const OldNameCase& c : kOldNameCases)
    EXPECT_EQ(OldNameMatches(c.path, c.oldName), c.matches) << c.path << " / " << c.oldName;
}

TEST(OldNameMatches, AnOldNameIsPlainNamesSeparatedByBackslashes) {
  struct Case {
    const char* oldName;
    bool isOldName;
  } cases[] = {
      {"x.dll", true},      {"sub\\x.dll", true},  {"表\\ソ.dll", true},  {"能\\予\\表", true},
      {"", false},          {"\\x.dll", false},    {"x.dll\\", false},    {"sub\\\\x.dll", false},
      {"..\\x.dll", false}, {"c:\\x.dll", false},  {"CON\\x.dll", false}, {"sub\\x.", false},
      {"\x95", false},      {"表\\\x95", false},   {"a*\\x.dll", false},  {"a/b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOldName(c.oldName), c.isOldName) << c.oldName;
}

// The walk's question: does the folder it is in end with the folder part?
TEST(OldNameMatches, AFolderEndsWithTheComponentsOfAFolderPart) {
  struct Case {
    const char* folder;
    const char* components;
    bool endsWith;
  } cases[] = {
      {"c:\\app\\sub", "sub", true},        {"c:\\app\\SUB", "sub", true},
      {"c:\\app\\sub", "app\\sub", true},   {"d:\\c\\app\\sub", "c\\app\\sub", true},
      {"c:\\app\\sub", "", true},           {"c:", "", true},
      {"c:\\app\\mysub", "sub", false},     {"c:\\app\\sub", "ub", false},
      {"c:\\sub", "app\\sub", false},       {"c:", "sub", false},
      {"sub", "app\\sub", false},           {"c:\\x表", "表", false},
      {"c:\\表", "表", true},               {"c:\\a\\表\\ソ", "表\\ソ", true},
      {"c:\\能\\予", "能\\予", true},       {"c:\\能予", "能\\予", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsWithComponents(c.folder, c.components), c.endsWith) << c.folder << " / " << c.components;
}
