// File names compared the way the file system compares them. Every program
// decides with this one rule whether two names are one file: the applier's
// search of the drives, the authoring tool's list check and builder, the
// library's "s" and the self-extracting stub.
#pragma once

#include <string>
#include <string_view>

// Windows' rule on code page 932 names: their UTF-16 forms
// (MultiByteToWideChar with MB_ERR_INVALID_CHARS) compared with
// CompareStringOrdinal without regard to case, decided here from a table
// the platform made (file_name_table.h). So ａ is Ａ, ⅰ is Ⅰ, and the NEC
// and IBM codes of one character (0x8754 and 0xFA4A, both Ⅰ) are one name;
// a trail byte is never read as a letter. A character without a UTF-16
// form is the same only as its own bytes. Both forms of one name have the
// same length in bytes: texts of different lengths never match.
bool SameFileName(std::string_view a, std::string_view b);

// The name with each character replaced by the first of those the file
// system takes for it, written to folded (name.size() bytes, no zero byte
// added): SameFileName(a, b) exactly when the two folded names are equal,
// so a set of folded names finds a repeated name in n log n.
void FoldFileName(std::string_view name, char* folded);
// The same as a string: one key for all the spellings of a name (defined
// apart, in file_name_compare_strings.cpp, so that the programs of fixed
// buffers link none of std::string).
std::string FoldedFileName(std::string_view name);

// Whether every character of the text has a UTF-16 form: only such a name
// can be a file's name on Windows. 0x8540, 0xA0 and 0xFD have none, nor a
// lead byte without its trail byte.
bool HasWideForm(std::string_view text);
