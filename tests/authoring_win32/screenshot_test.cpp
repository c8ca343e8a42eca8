// The picture of the main window in the README. Runs only when
// SCREENSHOT_DIR names the folder of the pictures (scripts/take_screenshots.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "authoring/core/exchange_model.h"
#include "authoring/win32/main_window.h"
#include "tests/authoring_win32/main_window_fixture.h"

namespace {
using MainWindowScreenshot = MainWindowFixture;

TEST_F(MainWindowScreenshot, WithRowsAndStatusBar) {
  const std::string target = harness::ScreenshotPath("main-window.png");
  if (target.empty()) GTEST_SKIP() << "SCREENSHOT_DIR is not set";
  OpenMainWindow();
  AddRow("説明書.txt", "C:\\Update\\New", "18342", "2026/12/01 09:30");
  AddRow("config.dat", "C:\\Update\\New", "2048", "2026/11/28 17:05");
  AddRow("本体.exe", "C:\\Update\\New", "1327104", "2026/12/02 11:48");
  AddRow("logo.bmp", "C:\\Update\\New\\画像", "30054", "2026/10/15 08:00");
  model_.projectPath.Store("C:\\Update\\sample.ini");
  ShowProjectPath(Parts());  // as after a save
  // Give every child its paint before the pixels are read.
  harness::PumpMessagesUntil([] { return false; }, 500);
  ASSERT_TRUE(harness::SaveScreenshotPng(window_, target.c_str()));
  EXPECT_EQ(harness::StatusBarText(StatusBar()), "C:\\Update\\sample.ini");
}
}  // namespace
