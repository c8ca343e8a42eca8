// The window shown while checking and extracting: $WindowTitle as its
// caption, the name of the file being checked or written, a bar of the bytes
// done and キャンセル. Drawn by hand, so the stub needs no common controls
// library.
#pragma once

#include <windows.h>

#include <cstdint>

class ProgressWindow {
 public:
  // Shows the window (nothing when show is false: the calls below then only
  // keep count). The texts are UTF-16.
  ProgressWindow(bool show, const wchar_t* caption, const wchar_t* cancel);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void SetCaption(const wchar_t* caption);
  void SetTotal(std::uint64_t totalBytes);  // until then the bar stays empty
  void Hide();                              // for good
  void SetFileName(const wchar_t* name);
  // Also handles the window's messages; false once the user has cancelled.
  bool Advance(std::uint64_t bytes);
  bool Cancelled() const;             // キャンセル pressed or the window closed
  HWND Window() const;                // owner for message boxes, or nullptr
};
