// Whether a file is one the old name of a pair stands for. An old name is a
// plain file name ("x.dll") or one with a folder part ("sub\x.dll"); it
// matches a file whose path ends with its components, each compared by
// SameFileName (common/file_name_compare.h). Backslashes are found by
// characters: the trail byte 0x5C of 表 or ソ is part of a name.
//
// The one predicate of the question "does this old name stand for this
// file": the authoring tool asks it of the files under the author's
// old-version folders, and the applier's search answers it the same way.
#pragma once

#include <string_view>

// pathUnderRoot: the file's path below the folder searched (or its whole
// path), its components separated by single backslashes ("1.0\sub\x.dll").
// An old name with more components than the path matches nothing; so does
// one with a component no folder entry can be named: empty ("\x.dll",
// "sub\\x.dll", "x.dll\"), "." or "..", or with a "/" or a drive colon
// ("c:\x.dll" never matches the path "c:\x.dll").
bool OldNameMatches(std::string_view pathUnderRoot, std::string_view oldName);
