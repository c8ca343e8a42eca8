// File names compared the way the file system compares them: without regard
// to case. Both programs decide with it whether two names are one file: the
// applier when it searches the drives, the authoring tool when it checks the
// names that go into one package folder.
#pragma once

#include <string_view>

// The rule of code page 932 without the platform: ASCII letters and the
// double-byte full-width Latin, Greek and Cyrillic letters match their other
// case; every other character matches only itself (a trail byte is never
// taken for a letter). Texts of different lengths in bytes never match: in
// code page 932 both cases of a letter have the same length.
bool SameFileName(std::string_view a, std::string_view b);
