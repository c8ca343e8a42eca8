// Pictures of the four dialogs for docs/, taken when SCREENSHOT_DIR names
// a folder (scripts/take_screenshots.sh); skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "authoring/win32/resources/resource_ids.h"
#include "tests/authoring_win32/dialog_fixture.h"

using DialogScreenshots = DialogFixture;

namespace {
// The whole screen, with the dialog's place beside it for the crop: a
// window's own shot redraws it and reads the screen before Wine's X11
// surface has caught up.
void Save(HWND dialog, const char* name) {
  SetForegroundWindow(dialog);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  harness::PumpMessagesUntil([] { return false; }, 700);
  const std::string base = harness::ScreenshotPath(name);
  EXPECT_TRUE(harness::SaveScreenshotPng(nullptr, (base + ".png").c_str())) << base;
  RECT place;
  GetWindowRect(dialog, &place);
  FILE* crop = std::fopen((base + ".crop").c_str(), "wb");
  ASSERT_NE(crop, nullptr);
  std::fprintf(crop, "%ldx%ld+%ld+%ld", place.right - place.left, place.bottom - place.top, place.left, place.top);
  std::fclose(crop);
}
}  // namespace

TEST_F(DialogScreenshots, FourDialogs) {
  if (harness::ScreenshotPath("").empty()) GTEST_SKIP() << "SCREENSHOT_DIR is not set";
  AddRow("readme.txt", "C:\\New", "1024", "2026/12/01 10:00");
  AddRow("tool.dll", "C:\\New", "40960", "2026/12/01 10:00");
  model_.exchangeTable.items[0].name.Store("基本ファイルの更新");
  model_.exchangeTable.items[1].name.Store("追加ツール");
  model_.exchangeTable.items[0].oldNames[0].Store("tool.dll");
  model_.exchangeTable.items[0].newNames[0].Store("tool.dll");
  model_.exchangeTable.items[0].oldNames[1].Store("readme_old.txt");
  model_.exchangeTable.items[0].newNames[1].Store("readme.txt");
  model_.titleBlock.title.Store("サンプル更新パッケージ");
  model_.titleBlock.comment1.Store("古いファイルを新しいファイルに置き換えます。");
  model_.titleBlock.comment2.Store("作業の前にバックアップを取ってください。");
  model_.titleBlock.creator.Store("開発班");

  HWND items = OpenItemEditor();
  ClickRow(items, 0);
  Press(items, IDC_ITEM_READ);
  Save(items, "item-editor");
  HWND pairs = OpenPairEditor(items, 0);
  ClickRow(pairs, 1);
  Press(pairs, IDC_PAIR_READ);
  Save(pairs, "pair-editor");
  Press(pairs, IDC_PAIR_CANCEL);
  Press(items, IDC_ITEM_CANCEL);

  HWND title = OpenTitleEditor();
  Save(title, "title-editor");
  Press(title, IDC_TITLE_CANCEL);

  HWND about = OpenAboutBox();
  Save(about, "about-box");
  Press(about, IDC_DIALOG_OK);
}
