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

// pathUnderRoot: the file's path below the folder searched, its components
// separated by single backslashes ("1.0\sub\x.dll"), none empty. An old name
// with an empty component ("\x.dll", "sub\\x.dll", "x.dll\"), or with more
// components than the path, matches nothing; so does a component that no
// entry of a folder can be named (a drive "c:", ".."), since it never
// equals one.
bool OldNameMatches(std::string_view pathUnderRoot, std::string_view oldName);
