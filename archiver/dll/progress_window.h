// The window an add shows once it has run for about half a second: the
// file's name, the percent done, a bar and キャンセル. Owned by the caller's
// window, which stays disabled while it is up (as under a modal dialog), so
// that nothing of the caller runs inside the call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Identifiers of its controls, for tests that look inside.
enum ProgressControl : int { kProgressName = 100, kProgressPercent = 101, kProgressBar = 102 };

class ProgressWindow {
 public:
  static constexpr const char* kClassName = "UnlhaProgressWindow";
  static constexpr DWORD kDelayMs = 500;

  ProgressWindow(HINSTANCE instance, HWND owner, std::string name);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // done of total bytes; shows the window once the delay has passed and keeps
  // it answering. False once the user cancelled.
  bool Update(std::uint64_t done, std::uint64_t total);
  bool Cancelled() const { return cancelled_; }

 private:
  void Show();
  void Pump();
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  HWND owner_;
  std::string name_;
  DWORD start_;
  DWORD lastPump_ = 0;
  HWND window_ = nullptr;
  bool ownerDisabled_ = false;
  bool cancelled_ = false;
  int percent_ = -1;
};
