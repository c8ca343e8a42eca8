// The window a long command shows once it has run for about half a second:
// the file's name, the percent done, a bar and キャンセル. Owned by the
// caller's window, which stays disabled while it is up (as under a modal
// dialog), so that nothing of the caller runs inside the call; the thread's
// messages are read at every update, so that the caller's window keeps
// answering (and is never taken for hung) however long the call runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "archiver/dll/file_streams.h"

// Identifiers of its controls, for tests that look inside.
enum ProgressControl : int { kProgressName = 100, kProgressPercent = 101, kProgressBar = 102 };

class ProgressWindow {
 public:
  static constexpr const wchar_t* kClassName = L"UnlhaProgressWindow";
  static constexpr const wchar_t* kAddCaption = L"書庫に追加しています";
  static constexpr const wchar_t* kConvertCaption = L"自己解凍書庫を作っています";
  static constexpr DWORD kDelayMs = 500;

  // name: code page 932, as the command line gave it.
  ProgressWindow(HINSTANCE instance, HWND owner, std::string name, const wchar_t* caption = kAddCaption);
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
  const wchar_t* caption_;
  DWORD start_;
  DWORD lastPump_ = 0;
  HWND window_ = nullptr;
  bool ownerDisabled_ = false;
  bool cancelled_ = false;
  int percent_ = -1;
};

// The progress of a command that reads one file several times over (s: the
// check, the search for "$", the copy): every byte read counts, over the
// total given (the readings' sum), and a reading may start again from 0.
class ReadingProgress final : public ReadObserver {
 public:
  ReadingProgress(ProgressWindow& window, std::uint64_t total) : window_(window), total_(total) {}
  bool Read(std::uint64_t position) override;

 private:
  ProgressWindow& window_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::uint64_t last_ = 0;  // position in the current reading
};
