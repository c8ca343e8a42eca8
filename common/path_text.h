// Path joining and the display formats shared by both programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The folder, then "\" unless the folder already ends in one, then the name.
// "Ends in one" is judged by characters: the trail byte 0x5C of a
// double-byte character (表, ソ, 能) is no backslash.
std::string JoinPath(std::string_view folder, std::string_view name);

// "%d" of the low 32 bits of a size in bytes.
std::string FormatFileSize(std::uint32_t lowSize);

// "%02d/%02d/%02d %02d:%02d" from year (four digits), month, day, hour, minute.
std::string FormatFileTime(int year, int month, int day, int hour, int minute);

// The first byte of a code page 932 double-byte character; the byte after
// it is its trail byte, whatever its value.
constexpr bool IsLeadByte932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool EndsWithBackslash(std::string_view path);

// The part of a path before its last backslash, and the part after it.
// A path without a backslash has an empty folder.
std::string_view FolderOfPath(std::string_view path);
std::string_view NameOfPath(std::string_view path);
