// The real main window in a fresh start folder, with a watcher answering
// its message boxes and common dialogs.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/win32/main_window_parts.h"
#include "tests/harness/harness.h"
#include "tests/support/test_folder.h"

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the class (once per process), creates, shows and paints the
  // window as the entry point does, on this test's session. Files the
  // start-up reads go into start_ before this.
  void OpenMainWindow();
  HWND List() const;
  HWND StatusBar() const;
  // What the window hands its commands.
  MainWindowParts Parts() const;
  std::vector<std::vector<std::string>> Rows() const;
  void AddRow(const std::string& name, const std::string& folder, const std::string& size,
              const std::string& time) const;
  // The quit message the window's destruction posted: true and its code.
  bool TakeQuitMessage(WPARAM* code = nullptr);

  TestFolder start_;
  harness::DialogWatcher watcher_;
  // A fresh session for each test, as the program starts with; the window
  // holds it while it is open, and it outlives the window.
  std::unique_ptr<AuthoringSession> session_ = std::make_unique<AuthoringSession>();
  AuthoringModel& model_ = session_->model;
  HWND window_ = nullptr;

 private:
  std::string previousFolder_;
};

// Registers "Main Window" the first time; true when it is registered.
bool EnsureMainWindowClass();

// A file of `size` bytes whose last-write time is the given UTC time. Large
// sizes stay sparse on the host.
void WriteFileWithTime(const std::string& path, unsigned long long size, const SYSTEMTIME& utc);

// The message boxes and dialogs shown, as "caption|text" for short checks.
std::vector<std::string> Captions(const std::vector<harness::ShownWindow>& shown);
