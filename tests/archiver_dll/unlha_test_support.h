// Loading UNLHA32.DLL as a caller does, and reading what it wrote with our
// own reader.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

using UnlhaFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);

// The DLL beside the programs, loaded once (LoadLibrary, GetProcAddress).
UnlhaFunction LoadUnlha();
std::string ProgramFolder();  // bin\ of the build tree, where the DLL lies

// One call with a 16,384-byte buffer, as the authoring tool makes it.
int CallUnlha(const std::string& line, std::string* report = nullptr, HWND owner = nullptr);
std::string AddLine(const std::string& archive, const std::string& file);
std::string ConvertLine(const std::string& archive);

bool FileExists(const std::string& path);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
std::vector<std::string> FolderNames(const std::string& folder);  // sorted, without . and ..

struct StoredEntry {
  std::string name, method, bytes;
  std::uint64_t lastWriteTime = 0;
};
// Every entry, CRC checked by our decoder; false (with error) when the
// archive fails its check.
bool ReadArchive(const std::string& path, std::vector<StoredEntry>& entries, std::string& error);
std::vector<std::string> EntryNames(const std::string& path);  // empty when unreadable
