// Files and folders for the Windows tests, through the ANSI calls: folders
// on the test drives (c:, d: and e: fixed, f: removable in the test
// prefix), their listing and removal, files of a given size, text and
// last-write time, and where the test program and the built programs lie.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder (full path, no trailing backslash) below the root of a
// test drive, such as "d:\\", removed with all its contents at the end.
class DriveFolder {
 public:
  explicit DriveFolder(const std::string& parent);
  ~DriveFolder();
  DriveFolder(const DriveFolder&) = delete;
  DriveFolder& operator=(const DriveFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// The folder and everything inside it, read-only entries included; a link
// is removed, never followed.
void RemoveTree(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderNames(const std::string& folder);
// Writes `size` bytes of `fill`, making the folders on the way.
void WriteFileOfSize(const std::string& path, std::size_t size, char fill = 'x');
// The next three take code page 932 paths through the wide calls, so they
// work whatever the system's ANSI code page is.
// Makes the folders on the way too; false when not every byte was written.
bool WriteText(const std::string& path, const std::string& bytes);
std::string ReadText(const std::string& path);  // "<missing>" when absent
bool FileExists(const std::string& path);
// The last-write FILETIME as one number; 0 when it cannot be read.
std::uint64_t LastWriteTime(const std::string& path);
// The folder of this test program, and the build tree's bin\ (the programs
// and the DLL) for a test program at <build>\tests\<folder>\<name>.exe.
std::string TestProgramFolder();
std::string BinFolder();
SYSTEMTIME UtcTime(int year, int month, int day, int hour, int minute, int second = 0);
// A code page 932 path through the wide calls, as WriteText.
void SetLastWriteUtc(const std::string& path, int year, int month, int day, int hour, int minute);

}  // namespace test_support
