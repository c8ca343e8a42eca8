// The window shown while extracting: $WindowTitle as its caption, the name
// of the file being written and a bar of the bytes done. Drawn by hand, so
// the stub needs no common controls library.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

class ProgressWindow {
 public:
  // Shows the window (nothing when show is false: the calls below then only
  // keep count).
  ProgressWindow(bool show, std::string_view caption, std::uint64_t totalBytes);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void SetFileName(std::string_view name);
  void Advance(std::uint64_t bytes);  // also handles the window's messages
  bool Cancelled() const;             // the user closed the window
  HWND Window() const;                // owner for message boxes, or nullptr
};
