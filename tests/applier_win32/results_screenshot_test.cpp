// The picture of the results dialog in the README: found and not-found
// rows, and the search notice and the item choice beside it. Runs only when
// SCREENSHOT_DIR names the folder of the pictures (scripts/take_screenshots.sh),
// which runs it once more under code page 1252: every Japanese name goes
// through the wide calls, so that both pictures are the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "applier/win32/item_choice_dialog.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/search_notice.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/wide_text.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

TEST(ResultsScreenshot, FoundAndNotFoundRows) {
  const std::string target = harness::ScreenshotPath("results-dialog.png");
  if (target.empty()) GTEST_SKIP() << "SCREENSHOT_DIR is not set";

  DriveFolder start("c:\\");
  WriteFileOfSize("c:\\Program Files\\Sample Viewer\\viewer.dll", 48128);
  SetLastWriteUtc("c:\\Program Files\\Sample Viewer\\viewer.dll", 2024, 3, 5, 9, 7);
  WriteFileOfSize("c:\\Program Files\\Sample Viewer\\設定.ini", 1234);
  SetLastWriteUtc("c:\\Program Files\\Sample Viewer\\設定.ini", 2023, 11, 20, 17, 45);
  WriteFileOfSize("d:\\tools\\help\\viewer.hlp", 20480);
  SetLastWriteUtc("d:\\tools\\help\\viewer.hlp", 2022, 6, 1, 8, 30);
  const auto session = MakeSession("TIT=サンプルビューア 更新パック 1.1\r\nCM1=\r\nCM2=\r\nCRA=\r\nNAM=本体の更新\r\n"
                  "MOT=viewer.dll\r\nNEW=viewer.dll\r\nFEND\r\n"
                  "MOT=設定.ini\r\nNEW=設定2.ini\r\nFEND\r\n"
                  "MOT=viewer.hlp\r\nNEW=viewer.hlp\r\nFEND\r\n"
                  "MOT=plugin.dll\r\nNEW=plugin.dll\r\nFEND\r\nNEND\r\n",
                  start.Path());

  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  HWND dialog = OpenDialog(IDD_RESULTS, ResultsDialogProc, *session);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(harness::ListViewRowCount(session->resultsList), 4);
  SetWindowPos(dialog, HWND_TOPMOST, 8, 8, 0, 0, SWP_NOSIZE);
  harness::PumpMessagesUntil([] { return false; }, 500);
  EXPECT_TRUE(harness::SaveScreenshotPng(dialog, target.c_str()));
  DestroyWindow(dialog);
  DrainQuitMessage();
  // The search notice as the walk paints it, without any message loop: the
  // whole screen, so that nothing but the walk's own repaint draws it.
  {
    const std::string noticeShot = harness::ScreenshotPath("search-notice.png");
    HWND notice = OpenDialog(IDD_SEARCH_NOTICE, SearchNoticeProc, *session);
    SetWindowPos(notice, HWND_TOPMOST, 8, 8, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ShowSearchProgress(*session, notice, "viewer.dll", "c:\\Program Files\\Sample Viewer\\");
    EXPECT_TRUE(harness::SaveScreenshotPng(nullptr, noticeShot.c_str()));
    DestroyWindow(notice);
  }
  // The item choice dialog beside it.
  {
    const std::string choice = harness::ScreenshotPath("item-choice.png");
    const auto choices = MakeSession("TIT=サンプルビューア 更新パック 1.1\r\nCM1=ビューアの本体と設定を新しくします。\r\n"
                    "CM2=作業の前にビューアを終了して下さい。\r\nCRA=開発班\r\nNAM=本体の更新\r\nNEND\r\n"
                    "NAM=設定だけ\r\nNEND\r\n");
    HWND items = OpenDialog(IDD_ITEM_CHOICE, ItemChoiceDialogProc, *choices);
    SetWindowPos(items, HWND_TOPMOST, 8, 8, 0, 0, SWP_NOSIZE);
    harness::PumpMessagesUntil([] { return false; }, 500);
    EXPECT_TRUE(harness::SaveScreenshotPng(items, choice.c_str()));
    DestroyWindow(items);
    DrainQuitMessage();
  }
  for (const char* path : {"c:\\Program Files\\Sample Viewer\\viewer.dll", "c:\\Program Files\\Sample Viewer\\設定.ini",
                           "d:\\tools\\help\\viewer.hlp"})
    DeleteFileW(WidePath(path).CStr());
}
