// Item choice dialog and the placing of the dialogs, in this process.
#include <gtest/gtest.h>

#include <algorithm>

#include "applier/win32/item_choice_dialog.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/state_loop.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

namespace {

// Builds the title block and then one item for each name, with a single o.dll/n.dll pair. A name's
// position in the argument list is the index the tests later expect in chosenItem. An empty list
// gives the title block alone, so a caller can append an item of its own.
std::string Description(std::initializer_list<const char*> names) {
  std::string text = "TIT=Title\r\nCM1=first\r\nCM2=second\r\nCRA=maker\r\n";
  for (const char* name : names) text += std::string("NAM=") + name + "\r\nMOT=o.dll\r\nNEW=n.dll\r\nFEND\r\nNEND\r\n";
  return text;
}

HWND OpenItemChoice(ApplierSession& session) { return OpenDialog(IDD_ITEM_CHOICE, ItemChoiceDialogProc, session); }

// Picks the list entry with that text, as a click in the drop-down list does.
void PickEntry(HWND dialog, const char* name, int occurrence = 0) {
  HWND combo = GetDlgItem(dialog, IDC_ITEM_COMBO);
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  // The countdown runs only on entries whose text matches, because && stops before it otherwise.
  // With "Twin" and occurrence 1, the first match sees 1 and lowers it to 0, and the second match
  // is taken.
  for (int i = 0; i < count; ++i)
    if (harness::ComboBoxText(combo, i) == name && occurrence-- == 0) {
      // CB_SETCURSEL sends the dialog no CBN_SELCHANGE, so the choice has to be read from the
      // combo box when the apply command arrives.
      SendMessageA(combo, CB_SETCURSEL, i, 0);
      return;
    }
  // This failure doesn't stop the caller, which goes on with the selection as it was.
  ADD_FAILURE() << "no entry " << name;
}

// Holds one dialog and the session it works on. The window is destroyed in TearDown, before the
// members go, so an open dialog never outlives its session. A test that replaces session_ must
// have closed the dialog first, as the assignment frees the old session.
class ItemChoiceDialog : public ::testing::Test {
 protected:
  void TearDown() override {
    // Apply, quit and close destroy the window themselves and leave a stale handle here, hence the
    // IsWindow test.
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    // A quit message left in the thread's queue would end the next message loop run on it.
    DrainQuitMessage();
  }
  HWND dialog_ = nullptr;
  std::unique_ptr<ApplierSession> session_;
};

}  // namespace

TEST_F(ItemChoiceDialog, ListsTheNamesSortedAndShowsTheFirstInFileOrder) {
  session_ = MakeSession(Description({"Zeta", "Alpha", "Mid"}));
  dialog_ = OpenItemChoice(*session_);
  ASSERT_TRUE(dialog_);
  HWND combo = GetDlgItem(dialog_, IDC_ITEM_COMBO);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(harness::ComboBoxText(combo, 0), "Alpha");
  EXPECT_EQ(harness::ComboBoxText(combo, 1), "Mid");
  EXPECT_EQ(harness::ComboBoxText(combo, 2), "Zeta");
  // The edit field shows "Zeta", the first name in the file, although sorting puts it last in the
  // list.
  EXPECT_EQ(harness::WindowText(combo), "Zeta");
  EXPECT_EQ(session_->itemCount, 3);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_ITEM_APPLY));
  EXPECT_EQ(harness::WindowText(dialog_), "Tarvelmond Dialog");

  // The unchanged text applies the first item in file order.
  harness::SendCommand(dialog_, IDC_ITEM_APPLY);
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_EQ(session_->applierState, kStateResults);
  // chosenItem counts in file order: "Zeta" is list entry 2 but item 0.
  EXPECT_EQ(session_->chosenItem, 0);
}

TEST_F(ItemChoiceDialog, AppliesExactlyTheItemThatWasPicked) {
  struct Case {
    const char* pick;
    int occurrence;
  } cases[] = {{"Setup", 0}, {"Setup2", 0}, {"Twin", 0}, {"Twin", 1}};
  // The choices are collected because the two "Twin" runs can only be judged against each other,
  // after the loop.
  std::vector<int> chosen;
  for (const Case& c : cases) {
    session_ = MakeSession(Description({"Setup", "Setup2", "Twin", "Twin"}));
    dialog_ = OpenItemChoice(*session_);
    PickEntry(dialog_, c.pick, c.occurrence);
    harness::SendCommand(dialog_, IDC_ITEM_APPLY);
    EXPECT_EQ(session_->applierState, kStateResults) << c.pick;
    EXPECT_FALSE(IsWindow(dialog_));
    chosen.push_back(session_->chosenItem);
    // TearDown runs once per test, so each round has to clear its own quit message before the next
    // dialog opens.
    DrainQuitMessage();
  }
  EXPECT_EQ(chosen[0], 0);  // "Setup", not the longer "Setup2"
  EXPECT_EQ(chosen[1], 1);
  // The two entries of equal names apply their own records, one each.
  EXPECT_EQ(std::min(chosen[2], chosen[3]), 2);
  // A minimum of 2 and a maximum of 3 mean one run chose each twin, whichever of them the sorted
  // list puts first.
  EXPECT_EQ(std::max(chosen[2], chosen[3]), 3);
}

TEST_F(ItemChoiceDialog, ATextThatIsNoNameKeepsTheDialogOpen) {
  // A prefix of both names, an empty text, and a text that differs from "Setup2" only in its last
  // character.
  for (const char* text : {"Set", "", "Setup3"}) {
    session_ = MakeSession(Description({"Setup", "Setup2"}));
    // Preset to an index other than the first item's, so a refused text that reset the choice to 0
    // would show.
    session_->chosenItem = 1;
    dialog_ = OpenItemChoice(*session_);
    // The answer must be arranged before the command is sent: the message box is modal, and the
    // command doesn't return until it is closed.
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("Tarvelmond", IDOK);
    SetDlgItemTextA(dialog_, IDC_ITEM_COMBO, text);
    harness::SendCommand(dialog_, IDC_ITEM_APPLY);
    const auto shown = watcher.Shown();
    ASSERT_EQ(shown.size(), 1u) << text;
    EXPECT_EQ(shown[0].text, "その名前の項目はありません。コンボＢＯＸから項目を選んで下さい。");
    EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_TRUE(IsWindow(dialog_)) << text;
    EXPECT_EQ(session_->applierState, kStateItemChoice);
    EXPECT_EQ(session_->chosenItem, 1);
    // The refused dialog is still open and must go before the next round replaces its session.
    DestroyWindow(dialog_);
    DrainQuitMessage();
  }
}

TEST_F(ItemChoiceDialog, TypedNameIsAppliedAndQuitAndCloseFinish) {
  session_ = MakeSession(Description({"Alpha", "Beta"}));
  dialog_ = OpenItemChoice(*session_);
  SetDlgItemTextA(dialog_, IDC_ITEM_COMBO, "Beta");
  harness::SendCommand(dialog_, IDC_ITEM_APPLY);
  EXPECT_EQ(session_->chosenItem, 1);
  DrainQuitMessage();

  dialog_ = OpenItemChoice(*session_);
  harness::SendCommand(dialog_, IDC_ITEM_QUIT);
  EXPECT_EQ(session_->applierState, kStateFinish);
  EXPECT_FALSE(IsWindow(dialog_));
  DrainQuitMessage();

  // The quit command has already left kStateFinish here. Setting the state back makes sure the
  // later check sees what WM_CLOSE did.
  session_->applierState = kStateItemChoice;
  dialog_ = OpenItemChoice(*session_);
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  EXPECT_EQ(session_->applierState, kStateFinish);
  EXPECT_FALSE(IsWindow(dialog_));
}

TEST_F(ItemChoiceDialog, HundredNamedItemsFillTheList) {
  std::string text;
  // These items have no title block and no file pairs, and their lines end in a lone carriage
  // return.
  for (int i = 0; i < 100; ++i) text += "NAM=n" + std::to_string(i) + "\rNEND\r";
  session_ = MakeSession(text);
  dialog_ = OpenItemChoice(*session_);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog_, IDC_ITEM_COMBO), CB_GETCOUNT, 0, 0), 100);
  EXPECT_EQ(session_->itemCount, 100);
}

TEST_F(ItemChoiceDialog, EachDialogWorksOnTheSessionItWasCreatedWith) {
  // Two runs side by side: lists, counts and choices never cross.
  session_ = MakeSession(Description({"表示", "Alpha", "予定"}));
  const auto other = MakeSession(Description({"ソフト", "能力"}));
  dialog_ = OpenItemChoice(*session_);
  // The fixture doesn't know this window; the apply command further down is what closes it.
  HWND second = OpenItemChoice(*other);
  ASSERT_TRUE(dialog_ && second);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog_, IDC_ITEM_COMBO), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(GetDlgItem(second, IDC_ITEM_COMBO), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(harness::WindowText(GetDlgItem(second, IDC_ITEM_COMBO)), "ソフト");
  EXPECT_EQ(session_->itemCount, 3);
  EXPECT_EQ(other->itemCount, 2);

  // The second dialog is applied while the first is still open, so a choice or state written to
  // the wrong session would show in the checks below.
  PickEntry(second, "能力");
  harness::SendCommand(second, IDC_ITEM_APPLY);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(other->applierState, kStateResults);
  EXPECT_EQ(other->chosenItem, 1);
  EXPECT_TRUE(IsWindow(dialog_));
  EXPECT_EQ(session_->applierState, kStateItemChoice);
  EXPECT_EQ(session_->chosenItem, 0);

  PickEntry(dialog_, "予定");
  harness::SendCommand(dialog_, IDC_ITEM_APPLY);
  EXPECT_EQ(session_->chosenItem, 2);
  EXPECT_EQ(other->chosenItem, 1);
}

// The first move with a z-order that each top-level dialog was given.
struct Placed {
  HWND dialog;
  HWND insertAfter;
  int x, y;
  bool keepsSize;
};
std::vector<Placed> g_placed;

// A WH_CALLWNDPROC hook runs before the window procedure, so it records the position as requested,
// before the dialog can change it.
LRESULT CALLBACK RecordPlacing(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_WINDOWPOSCHANGING &&
      harness::WindowText(sent->hwnd) == "Tarvelmond Dialog") {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(sent->lParam);
    // Comparing with the last record is enough because the dialogs run one after the other.
    const bool seen = !g_placed.empty() && g_placed.back().dialog == sent->hwnd;
    // The coordinates count only without SWP_NOMOVE, and insertAfter only without SWP_NOZORDER, so
    // a call with either flag is passed over.
    if (!(pos->flags & (SWP_NOZORDER | SWP_NOMOVE)) && !seen)
      g_placed.push_back({sent->hwnd, pos->hwndInsertAfter, pos->x, pos->y, (pos->flags & SWP_NOSIZE) != 0});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(RunDialog, PlacesTheDialogsFromTheScreenSizeOnTop) {
  // An item without pairs: the results dialog opens without any box.
  const auto session = MakeSession(Description({}) + "NAM=Empty\r\nNEND\r\n");
  // The session's own screen size is set, which keeps the expected positions independent of the
  // real monitor.
  session->screenWidth = 640;
  session->screenHeight = 480;
  g_placed.clear();
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, RecordPlacing, nullptr, GetCurrentThreadId());
  harness::DialogWatcher watcher;
  // RunDialog returns only when its dialog has ended, so all answers are queued beforehand. Both
  // dialogs have the same title and are told apart by their order alone.
  watcher.ExpectDialog("Tarvelmond Dialog", [](HWND dialog) { harness::PostDialogCommand(dialog, IDC_ITEM_APPLY); });
  watcher.ExpectDialog("Tarvelmond Dialog",
                       [](HWND dialog) { harness::PostDialogCommand(dialog, IDC_RESULTS_TRANSFER); });
  watcher.ExpectMessageBox("交換作業", IDOK);  // no rows: nothing failed

  RunDialog(*session, IDD_ITEM_CHOICE, ItemChoiceDialogProc, 350);
  ASSERT_EQ(session->applierState, kStateResults);
  RunDialog(*session, IDD_RESULTS, ResultsDialogProc, 800);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(session->applierState, kStateFinish);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(g_placed.size(), 2u);
  // A dialog wider than the screen keeps its negative left edge, so it stays centred and isn't
  // moved to 0.
  const struct {
    int x, y;
  } expected[] = {{145, 90}, {-80, 90}};  // (640 - 350) / 2 and (640 - 800) / 2; (480 - 300) / 2
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(g_placed[i].insertAfter, HWND_TOPMOST) << i;
    EXPECT_EQ(g_placed[i].x, expected[i].x) << i;
    EXPECT_EQ(g_placed[i].y, expected[i].y) << i;
    EXPECT_TRUE(g_placed[i].keepsSize) << i;
  }
}

TEST(RunApplier, WithoutADescriptionShowsItsBoxAloneAndDeletesNothing) {
  DriveFolder start("c:\\");
  WriteText(start.File("x.dll"), "new");
  const auto session = MakeSession("");
  // The current directory belongs to the whole process, and Windows won't remove a folder while it
  // is current, so the old one is restored right after the run.
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(start.Path().c_str()));
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("Tarvelmond", IDOK);
  RunApplierSession(*session);
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");  // no dialog after it
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(watcher.Shown()[0].text, "設定ファイルがありませんでの終了します。");
  EXPECT_EQ(watcher.Shown()[0].buttons, static_cast<UINT>(MB_OK));
  EXPECT_EQ(watcher.Shown()[0].icon, 0u);
  // Compared without regard to case, as Windows treats paths. The session must have taken its
  // start folder from the current directory.
  EXPECT_EQ(lstrcmpiA(session->startFolder.CStr(), start.Path().c_str()), 0) << session->startFolder.CStr();
  EXPECT_TRUE(FileExists(start.File("x.dll")));
}

namespace {

RECT PlaceOf(HWND dialog, int id) {
  RECT place = {};
  GetWindowRect(GetDlgItem(dialog, id), &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// The rectangle the label's text needs in the label's own font, wrapped to
// the label's width as the label wraps it.
RECT TextNeeds(HWND label, bool wrap) {
  wchar_t text[512] = {};
  GetWindowTextW(label, text, 512);
  RECT client = {};
  GetClientRect(label, &client);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT needs = client;
  DrawTextW(dc, text, -1, &needs, DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return needs;
}

}  // namespace

TEST(ItemChoiceLayout, TheTitleTextsAreLaidOutFromTheDialogsOwnMetrics) {
  // A comment longer than one line of the dialog, in a font the system
  // scales: wrapped whole into its label; the creator line below the last
  // hint, inside the lower frame; "Tarvelmond" not cut.
  const std::string comment = "このパッケージはサンプルビューアの本体と設定ファイルを新しい版に置き換えます。";
  const auto session = MakeSession("TIT=t\r\nCM1=" + comment + "\r\nCM2=作業の前に終了して下さい。\r\nCRA=開発班 表ソ\r\n"
                                   "NAM=A\r\nNEND\r\n");
  HWND dialog = OpenDialog(IDD_ITEM_CHOICE, ItemChoiceDialogProc, *session);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(harness::DialogItemText(dialog, IDC_ITEM_COMMENT1), comment);
  EXPECT_EQ(harness::DialogItemText(dialog, IDC_ITEM_COMMENT2), "作業の前に終了して下さい。");
  EXPECT_EQ(harness::DialogItemText(dialog, IDC_ITEM_CREATOR), "開発班 表ソ");
  const RECT label = PlaceOf(dialog, IDC_ITEM_COMMENT1);
  const RECT needs = TextNeeds(GetDlgItem(dialog, IDC_ITEM_COMMENT1), true);
  EXPECT_GT(needs.bottom, (label.bottom - label.top) / 2) << "the comment takes two lines";
  EXPECT_LE(needs.bottom, label.bottom - label.top) << "and both are shown";
  EXPECT_LE(label.bottom, PlaceOf(dialog, IDC_ITEM_COMMENT2).top);
  EXPECT_LE(PlaceOf(dialog, IDC_ITEM_COMMENT2).bottom, PlaceOf(dialog, IDC_ITEM_COMBO).top);
  const RECT creator = PlaceOf(dialog, IDC_ITEM_CREATOR), frame = PlaceOf(dialog, IDC_ITEM_BUTTON_FRAME);
  EXPECT_GE(creator.top, PlaceOf(dialog, IDC_ITEM_HINT6).bottom);
  EXPECT_GT(creator.top, frame.top);
  EXPECT_LT(creator.bottom, frame.bottom);
  for (int id : {IDC_ITEM_PROGRAM_NAME, IDC_ITEM_CREDIT}) {
    const RECT place = PlaceOf(dialog, id);
    EXPECT_LE(TextNeeds(GetDlgItem(dialog, id), false).right, place.right - place.left) << id;
  }
  DestroyWindow(dialog);
  DrainQuitMessage();
}
