// Whether a name may be written as it stands: one plain file name inside a
// folder, nothing that leaves it or that Windows reads as something else.
// The one rule of every program: the stub and the library's "s" for a
// package's entries, the authoring tool's list check and builder for the
// listed files, the applier for the old names it searches and the files it
// cleans up.
#pragma once

#include <string_view>

// True for a plain name (code page 932 bytes). False for: an empty name;
// "\" (read by characters, so the trail byte 0x5C of 表 or ソ is no
// separator), "/" or ":"; "." or ".." and any name ending in a dot or a
// blank (Windows drops those, so two names would meet in one file); a
// control byte; one of * ? " < > | (read by characters too); a double-byte
// character cut short at the end; a character without a UTF-16 form
// (HasWideForm: 0x8540, 0xA0, 0xFD), which no file can be named; a device
// name such as CON, NUL, AUX, PRN, COM1 or LPT1, also with an extension or
// blanks ("nul.txt", "CON .x").
bool IsPlainFileName(std::string_view name);
