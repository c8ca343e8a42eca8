// Loading UNLHA32.DLL as a caller does, and reading what it wrote with our
// own reader.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/test_folder.h"
#include "tests/support/win32/test_files.h"

using UnlhaFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);

// The DLL beside the programs, loaded once (LoadLibrary, GetProcAddress).
UnlhaFunction LoadUnlha();

// One call with a 16,384-byte buffer, as the authoring tool makes it.
int CallUnlha(const std::string& line, std::string* report = nullptr, HWND owner = nullptr);
std::string AddLine(const std::string& archive, const std::string& file);
std::string ConvertLine(const std::string& archive);

// The file helpers these tests use, from tests/support.
using test_support::BinFolder;  // where the DLL lies
using test_support::FileExists;
using test_support::FolderNames;
using test_support::ReadBytes;
using test_support::RemoveTree;
using test_support::TestProgramFolder;
using test_support::WriteBytes;

struct StoredEntry {
  std::string name, method, bytes;
  std::uint64_t lastWriteTime = 0;
};
// Every entry, CRC checked by our decoder; false (with error) when the
// archive fails its check.
bool ReadArchive(const std::string& path, std::vector<StoredEntry>& entries, std::string& error);
std::vector<std::string> EntryNames(const std::string& path);  // empty when unreadable
