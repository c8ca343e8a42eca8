// The dialogs' templates as the program loads them: captions, control
// texts (byte for byte) and the styles that change behaviour.
#include <windows.h>

#include <gtest/gtest.h>

#include "applier/dialogs.h"
#include "applier/resources/resource_ids.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

namespace {

struct ControlText {
  int id;
  const char* text;
};

// The ASSERT leaves only this helper when a control is missing; the calling test still runs its
// own checks and destroys the dialog.
void ExpectTexts(HWND dialog, const char* caption, std::initializer_list<ControlText> controls) {
  EXPECT_EQ(harness::WindowText(dialog), caption);
  for (const ControlText& control : controls) {
    ASSERT_TRUE(GetDlgItem(dialog, control.id)) << control.id;
    EXPECT_EQ(harness::DialogItemText(dialog, control.id), control.text) << control.id;
  }
}

// Creates the dialog modeless and without an owner, so the call returns at once and the test can
// look at the controls with no message loop running. The caller must destroy the window.
HWND Open(int resource, DLGPROC procedure) {
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), nullptr, procedure, 0);
}

}  // namespace

TEST(DialogResources, ItemChoice) {
  // One item named A without pairs. It is loaded before Open because the dialog procedure already
  // runs while the dialog is being created.
  LoadDescription("NAM=A\r\nNEND\r\n");
  HWND dialog = Open(IDD_ITEM_CHOICE, ItemChoiceDialogProc);
  ASSERT_TRUE(dialog);
  ExpectTexts(dialog, "Tarvelmond Dialog",
              {{IDC_ITEM_APPLY, "Ｔａｒｖｅｌｍｏｎｄ"},
               {IDC_ITEM_QUIT, "終了（キャンセル）"},
               {IDC_ITEM_HINT1, "ファイルを書き換えする場合は"},
               {IDC_ITEM_HINT2, "コンボＢＯＸから項目を選んで"},
               {IDC_ITEM_HINT3, "「Ｔａｒｖｅｌｍｏｎｄ」のボタンを押す"},
               {IDC_ITEM_HINT4, "元ファイルを自動検索し書換する"},
               {IDC_ITEM_HINT5, "ファイルを書き換えしない場合は"},
               {IDC_ITEM_HINT6, "「終了(ｷｬﾝｾﾙ)」のボタンを押す"},
               {IDC_ITEM_PROGRAM_NAME, "Tarvelmond"},
               {IDC_ITEM_FACE_FRAME, ""},
               {IDC_ITEM_BUTTON_FRAME, ""},
               {IDC_ITEM_CREDIT, "(C)開発班"}});
  const LONG combo = GetWindowLongA(GetDlgItem(dialog, IDC_ITEM_COMBO), GWL_STYLE);
  // The combo box kind is a number in the two lowest style bits, not a flag: CBS_DROPDOWNLIST is
  // 3, so a plain test for the bit of CBS_DROPDOWN (2) would accept it too.
  EXPECT_EQ(combo & 3, CBS_DROPDOWN);
  EXPECT_TRUE(combo & CBS_SORT);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ITEM_PROGRAM_NAME)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ITEM_CREDIT)));
  EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU);
  DestroyWindow(dialog);
  // A WM_QUIT left in the thread's queue would end the next message loop that runs on this thread.
  DrainQuitMessage();
}

TEST(DialogResources, SearchNotice) {
  HWND notice = Open(IDD_SEARCH_NOTICE, SearchNoticeProc);
  ASSERT_TRUE(notice);
  ExpectTexts(notice, "ファイル検索中",
              {{IDC_NOTICE_LINE1, "ファイル検索中です。"}, {IDC_NOTICE_LINE2, "しばらくお待ち下さい。"}});
  // The help button is an extended style, so it is read through GWL_EXSTYLE; the same bit under
  // GWL_STYLE means something else.
  EXPECT_TRUE(GetWindowLongA(notice, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  DestroyWindow(notice);
}

TEST(DialogResources, Results) {
  LoadDescription("NAM=A\r\nNEND\r\n");
  HWND dialog = Open(IDD_RESULTS, ResultsDialogProc);
  ASSERT_TRUE(dialog);
  ExpectTexts(dialog, "Tarvelmond Dialog",
              {{IDC_RESULTS_TRANSFER, "全交換開始"},
               {IDC_RESULTS_CAPTION, "自動で検索した結果"},
               {IDC_RESULTS_PROGRAM_NAME, "Tarvelmond"},
               {IDC_RESULTS_FACE_FRAME, ""},
               {IDC_RESULTS_CREDIT, "(C)開発班"},
               {IDC_RESULTS_CANCEL, "キャンセル"},
               {IDC_RESULTS_CORRECT_HINT, "選んで修正のボタン"},
               {IDC_RESULTS_CORRECT, "パス名の修正"},
               {IDC_RESULTS_TRANSFER_HINT, "全部交換するボタン"}});
  DestroyWindow(dialog);
  DrainQuitMessage();
}
