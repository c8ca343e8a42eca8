// The archiver's command lines of the package build: the archive's stem,
// the add and convert lines and the name of the archive a convert leaves
// behind. Bytes only; the calls live in the Win32 layer.
#pragma once

#include <cstddef>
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

// The archive path with ".lzh" appended: the archive that a convert of the
// whole path leaves behind. Never cut, so it never names another file.
using ConvertedArchiveName = FixedText<Text256::kCapacity + 4 + 1>;
ConvertedArchiveName ConvertedArchiveNameOf(std::string_view archivePath);
