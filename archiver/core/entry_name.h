// Whether an archive entry's name may be extracted as it stands: one plain
// file name inside the extraction folder, nothing that leaves it or that
// Windows reads as something else.
#pragma once

#include <string_view>

// True for a plain name (code page 932 bytes). False for: an empty name;
// "\" (read by characters, so the trail byte 0x5C of 表 or ソ is no
// separator), "/" or ":"; "." or ".." and any name ending in a dot or a
// blank (Windows drops those, so two names would meet in one file); a
// control byte; one of * ? " < > | (read by characters too); a double-byte
// character cut short at the end; a device name such as CON, NUL, AUX, PRN,
// COM1 or LPT1, also with an extension or blanks ("nul.txt", "CON .x").
bool IsPlainEntryName(std::string_view name);
