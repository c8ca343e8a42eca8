// Whether a file is one the old name of a pair stands for. An old name is a
// plain file name ("x.dll") or one with a folder part ("sub\x.dll"); it
// matches a file whose path ends with its components, each compared by
// SameFileName (common/file_name_compare.h). Backslashes are found by
// characters: the trail byte 0x5C of 表 or ソ is part of a name.
//
// The one answer to the question "does this old name stand for this file":
// the authoring tool asks OldNameMatches of the files under the author's
// old-version folders; the applier's walk asks IsOldName once per wanted
// name, compares the file's own name on its fast path, and then asks
// EndsWithComponents of the folder it walks.
#pragma once

#include <string_view>

// Whether every component of the old name can be a folder entry's name
// (IsPlainFileName, common/plain_file_name.h). False for an empty component
// ("\x.dll", "sub\\x.dll", "x.dll\"), "." or "..", a drive ("c:\x.dll"),
// and every other name no file can have: such an old name matches nothing.
bool IsOldName(std::string_view oldName);

// Whether path ends with the components of components ("a\sub" ends
// "c:\app\a\sub"), whole components compared by SameFileName; true for
// empty components. components is a folder part of an old name that
// IsOldName accepts.
bool EndsWithComponents(std::string_view path, std::string_view components);

// pathUnderRoot: the file's path below the folder searched (or its whole
// path), its components separated by single backslashes ("1.0\sub\x.dll").
// True when IsOldName accepts the old name and the path ends with its
// components: an old name with more components than the path matches
// nothing ("c:\x.dll" never matches the path "c:\x.dll").
bool OldNameMatches(std::string_view pathUnderRoot, std::string_view oldName);
