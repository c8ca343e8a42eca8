// Shared pieces of the applier's Windows tests: the process-wide tables set
// from a description text, files with a given size and time, folders on the
// test drives (c:, d: and e: fixed, f: removable), and the real
// Tarvelmond.exe run from another process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace applier_test {

// Empties every table and value of the applier, then parses the text as
// the description read at start.
void LoadDescription(const std::string& text);

// A quit message left by a dialog's WM_DESTROY would end the next loop.
void DrainQuitMessage();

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

void RemoveTree(const std::string& path);
// Writes `size` bytes of `fill`, making the folders on the way.
void WriteFileOfSize(const std::string& path, size_t size, char fill = 'x');
void WriteText(const std::string& path, const std::string& bytes);
std::string ReadText(const std::string& path);  // "<missing>" when absent
bool FileExists(const std::string& path);
void SetLastWriteUtc(const std::string& path, int year, int month, int day, int hour, int minute);

// The program under test, next to this test in the build tree's bin/.
std::string TarvelmondExePath();

// Tarvelmond.exe started in `folder`; windows of its process found and
// answered from here.
class ApplierProcess {
 public:
  ApplierProcess(const std::string& exe, const std::string& folder);
  ~ApplierProcess();
  // A visible top-level window of the process with that caption (and, when
  // given, that class), waited for up to 60 s; nullptr if none came.
  HWND WaitForWindow(const char* caption, const char* className = nullptr);
  // Message box: its text, then OK pressed.
  std::string AnswerMessageBox(const char* caption);
  void PostCommand(HWND window, int id);
  bool WaitUntilGone(HWND window);
  // Exit code, or -1 when it did not end within 60 s.
  int WaitForExit();

 private:
  PROCESS_INFORMATION process_ = {};
};

}  // namespace applier_test
