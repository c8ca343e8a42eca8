// Path joining and the display formats shared by both programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

// The folder, then "\" unless the folder already ends in one, then the name.
// "Ends in one" is judged by characters: the trail byte 0x5C of a
// double-byte character (表, ソ, 能) is no backslash.
std::string JoinPath(std::string_view folder, std::string_view name);

// "%d" of the low 32 bits of a size in bytes.
std::string FormatFileSize(std::uint32_t lowSize);

// "%02d/%02d/%02d %02d:%02d" from year (four digits), month, day, hour, minute.
std::string FormatFileTime(int year, int month, int day, int hour, int minute);

// The same texts written without printf into `out` (at least
// kFormatBytes bytes, no zero byte added); they return the length.
inline constexpr std::size_t kFormatBytes = 64;  // five numbers of up to 11 bytes and four separators
std::size_t WriteFileSize(std::uint32_t lowSize, char* out);
std::size_t WriteFileTime(int year, int month, int day, int hour, int minute, char* out);

// And into a fixed text, cut to its capacity.
template <std::size_t N>
void FormatFileSize(std::uint32_t lowSize, FixedText<N>& text) {
  char bytes[kFormatBytes];
  text.Store(std::string_view(bytes, WriteFileSize(lowSize, bytes)));
}
template <std::size_t N>
void FormatFileTime(int year, int month, int day, int hour, int minute, FixedText<N>& text) {
  char bytes[kFormatBytes];
  text.Store(std::string_view(bytes, WriteFileTime(year, month, day, hour, minute, bytes)));
}

// The first byte of a code page 932 double-byte character; the byte after
// it is its trail byte, whatever its value.
constexpr bool IsLeadByte932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool EndsWithBackslash(std::string_view path);

// The part of a path before its last backslash, and the part after it.
// A path without a backslash has an empty folder.
std::string_view FolderOfPath(std::string_view path);
std::string_view NameOfPath(std::string_view path);

// JoinPath into a fixed text: false, and the text empty, when the joined
// path does not fit.
template <std::size_t N>
bool JoinPath(std::string_view folder, std::string_view name, FixedText<N>& path) {
  path.Clear();
  const bool slash = !EndsWithBackslash(folder);
  if (folder.size() + slash + name.size() > FixedText<N>::kCapacity) return false;
  char* at = path.Data();
  if (!folder.empty()) std::memcpy(at, folder.data(), folder.size());
  at += folder.size();
  if (slash) *at++ = '\\';
  if (!name.empty()) std::memcpy(at, name.data(), name.size());
  return true;
}
