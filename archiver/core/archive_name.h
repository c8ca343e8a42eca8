// The one naming rule of both commands, so that the stem the authoring tool
// gives to "a" and the whole path it gives to "s" name the same archive.
#pragma once

#include <string>
#include <string_view>

// Looks at the name after the last "\" (read by characters): when a "." is
// among its last four bytes, everything after the last such dot becomes
// "lzh" ("upd." and "upd.lzh" give "upd.lzh", "a.b.c" gives "a.b.lzh");
// otherwise ".lzh" is appended ("my.package" gives "my.package.lzh").
// Empty when there is no name (an empty text, or one ending in "\").
std::string ArchiveNameOfStem(std::string_view given);

// The archive's path with the extension of its name (from the name's last
// ".") replaced by ".exe", or ".exe" appended when the name has no dot.
// Empty when there is no name.
std::string ExecutableNameOfArchive(std::string_view archive);

// The name a file is stored under: its path after the last "\" (read by
// characters), "/" or ":" (a drive-relative "C:a.txt"). Empty when the path
// ends in one of them.
std::string_view EntryNameOfFile(std::string_view path);
