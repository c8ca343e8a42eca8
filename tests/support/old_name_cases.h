// Old names and the paths they do and do not stand for: one table, asked
// of the rule itself (tests/common/old_name_match_test.cpp) and of the
// applier's walk, which must find exactly the files the rule matches
// (tests/applier_core/tree_search_test.cpp). 表, ソ, 能 and 予 end in the
// byte 0x5C, ポ in 0x7C ("|").
#pragma once

struct OldNameCase {
  const char* path;  // below the folder searched
  const char* oldName;
  bool matches;
};

inline constexpr OldNameCase kOldNameCases[] = {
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
    {"x表\\x.dll", "表\\x.dll", false},
    {"\x95\\x.dll", "表\\x.dll", false},            // a lead byte alone is no 表
    {"ソフト\\設定.ini", "ソフト\\設定.ini", true},
    {"ソフト\\設定.ini", "フト\\設定.ini", false},
    {"能\\予\\表.dll", "能\\予\\表.dll", true},
    {"能\\予\\表.dll", "予\\表.dll", true},
    {"能予\\表.dll", "予\\表.dll", false},
    {"能\\予.dll", "能\\予\\表.dll", false},
    {"ポ\\x.dll", "ポ\\x.dll", true},               // a trail byte 0x7C is no "|"
    {"1.0\\x.dll", "\\x.dll", false},               // an empty component
    {"1.0\\x.dll", "1.0\\\\x.dll", false},
    {"1.0\\x.dll", "x.dll\\", false},
    {"1.0\\x.dll", "", false},
    {"c\\x.dll", "c:\\x.dll", false},               // a drive is no folder's name
    {"c:\\x.dll", "c:\\x.dll", false},              // not even in a whole path
    {"a\\..\\x.dll", "..\\x.dll", false},
    {"a\\.\\x.dll", ".\\x.dll", false},
    {"a/b\\x.dll", "a/b\\x.dll", false},
    // Names no file can have (IsPlainFileName): a character without a
    // UTF-16 form (0x83 0x2F), a device, a dot or blank at the end, a "|".
    {"\x83\x2f\\x.dll", "\x83\x2f\\x.dll", false},
    {"a\\CON\\x.dll", "CON\\x.dll", false},
    {"a\\x.dll", "a\\nul.txt", false},
    {"sub.\\x.dll", "sub.\\x.dll", false},
    {"sub \\x.dll", "sub \\x.dll", false},
    {"a|b\\x.dll", "a|b\\x.dll", false},
};
