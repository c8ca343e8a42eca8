// The archiver's command lines of the package build: the archive's stem,
// the add and convert lines and the names of the files a chosen path gives
// the package. Bytes only; the calls live in the Win32 layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

// The path of a file to add: a folder text and a file name, each at most
// 255 bytes, joined with "\": at most 511 bytes.
using FilePathText = FixedText<512>;

// Room for the longest line: "a " and two quoted texts, the stem (255 bytes
// at most) and the file path (511), a blank between them. No line is cut.
constexpr std::size_t kCommandLineSize = 2 + (Text256::kCapacity + 2) + 1 + (FilePathText::kCapacity + 2) + 1;
using CommandLineText = FixedText<kCommandLineSize>;

// The archiver's report of one call.
using ArchiverReport = FixedText<16384>;

// How many leading bytes of the archive path name the archive in an add:
// up to and including a dot among the last four bytes of the path's file
// name (never a dot in a folder: "C:\x.y\a" keeps its whole path), else the
// whole path.
std::size_t ArchiveStemLength(std::string_view archivePath);

// The folder, "\" unless it already ends in one, then the name.
FilePathText ListedFilePath(std::string_view folder, std::string_view name);

// a "STEM" "FILE"
CommandLineText AddCommandLine(std::string_view stem, std::string_view filePath);

// s -gw4 "ARCHIVE"
CommandLineText ConvertCommandLine(std::string_view archivePath);

// The two files a chosen archive path names: the archive that the adds of
// its stem fill (named by the library's rule, archiver/core/archive_name.h)
// and the package that the convert of that archive makes. "upd", "upd.lzh"
// and "upd.exe" all give upd.lzh and upd.exe; an existing "pkg.lha" gives
// pkg.lzh and pkg.exe. Both empty when the path names no file.
struct PackageNames {
  std::string archive;
  std::string executable;
};
PackageNames PackageNamesOf(std::string_view archivePath);
