// The harness on a real dialog: its Japanese resource texts, commands sent
// to it, its list view read back, and each kind of modal window answered by
// the watcher and checked byte for byte in code page 932.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "tests/support/test_folder.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_dialog.h"

namespace {

using harness::DialogWatcher;
using harness::ShownWindow;
using harness::WindowKind;

// "表示ソ能予" spelled out: four of its five characters end in 0x5C.
const char kLabelBytes[] = "\x95\x5c\x8e\xa6\x83\x5c\x94\x5c\x97\x5c";

// Each test gets a fresh modeless sample dialog whose file dialog starts in `folder_`. The dialog
// belongs to the test's own thread, so `SendCommand` runs its button handler directly and comes
// back only once the modal window shown there has closed. That is why each watcher is created, and
// its answers queued, before the command is sent.
class SampleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder dialog needs COM on the thread that shows it; `TearDown` makes the matching
    // `CoUninitialize` call.
    CoInitialize(nullptr);
    dialog_ = CreateSampleDialog(folder_.Path().c_str());
    // A failure here skips the test body but not `TearDown`, where `IsWindow(nullptr)` is false
    // and nothing is destroyed.
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, IDC_SAMPLE_LIST);
    harness::PumpPendingMessages(dialog_);
  }
  void TearDown() override {
    // The pump test closes the dialog itself, so the handle may be dead by now.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    harness::PumpPendingMessages();
    CoUninitialize();
  }
  std::string Status() { return harness::StatusBarText(GetDlgItem(dialog_, IDC_SAMPLE_STATUS)); }

  TestFolder folder_;
  HWND dialog_ = nullptr;
  HWND list_ = nullptr;
};

// The literal goes through the compiler's character set while `kLabelBytes` is spelled in hex. If
// the two differ, the comparisons with Japanese literals in the other tests mean nothing. The code
// page matters as well, because the ANSI calls convert their text with it.
TEST(Cp932, CompilerGivesShiftJisBytes) {
  EXPECT_EQ(std::string("表示ソ能予"), std::string(kLabelBytes));
  EXPECT_EQ(GetACP(), 932u);
}

TEST_F(SampleDialogTest, ResourceTextsArriveAsCp932) {
  EXPECT_EQ(harness::WindowText(dialog_), "ハーネス試験");
  EXPECT_EQ(harness::DialogItemText(dialog_, IDC_SAMPLE_LABEL), kLabelBytes);
  EXPECT_EQ(harness::DialogItemText(dialog_, IDC_SAMPLE_ADD_FILE), "ファイル追加");
  EXPECT_EQ(Status(), "準備完了");
  EXPECT_EQ(harness::FindProcessWindow("#32770", "ハーネス試験"), dialog_);
  EXPECT_EQ(harness::FindProcessWindow("#32770", "無い窓"), nullptr);
}

TEST_F(SampleDialogTest, MessageBoxIsRecordedAndAnswered) {
  struct Case {
    int button;
    const char* status;
  };
  // Pressing both buttons catches a watcher that gives the same answer whatever was queued. The
  // watcher is made anew in each turn, so its record starts empty and the count of 1 holds both
  // times.
  for (const Case& c : {Case{IDYES, "はい"}, Case{IDNO, "いいえ"}}) {
    DialogWatcher watcher;
    watcher.ExpectMessageBox("表示ソ能予", c.button);
    harness::SendCommand(dialog_, IDC_SAMPLE_ASK);
    EXPECT_EQ(Status(), c.status);
    const auto shown = watcher.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, WindowKind::kMessageBox);
    EXPECT_EQ(shown[0].caption, kLabelBytes);
    // The text must arrive whole, with the CR LF that `Ask` puts between its two lines.
    EXPECT_EQ(shown[0].text, std::string(kLabelBytes) + "\x82\xf0\x92\xc7\x89\xc1\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48\r\n"
                                                        "\x93\xf1\x8d\x73\x96\xda");
    EXPECT_EQ(shown[0].buttons, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(shown[0].answer, c.button);
    EXPECT_TRUE(shown[0].expected);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
  }
}

// One wrong caption yields two problems: the box that did appear is answered as unexpected, and
// the queued expectation stays unused. `ExpectNothingElse` has to name both.
TEST_F(SampleDialogTest, UnexpectedBoxIsAnsweredAfterTimeoutAndReported) {
  DialogWatcher watcher;
  // Shorter than the default of 3000 ms, because this test has to sit out the whole wait.
  watcher.SetUnexpectedTimeout(200);
  watcher.ExpectMessageBox("別の題", IDYES);  // never shown: a different caption
  harness::SendCommand(dialog_, IDC_SAMPLE_ASK);
  EXPECT_EQ(Status(), "いいえ");  // no Cancel button, so the default is No
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].expected);
  EXPECT_EQ(shown[0].answer, IDNO);
  EXPECT_EQ(watcher.PendingExpectations(), 1);
  const std::string problems = watcher.ExpectNothingElse();
  EXPECT_NE(problems.find("unexpected message box"), std::string::npos) << problems;
  EXPECT_NE(problems.find("never shown: message box \"別の題\""), std::string::npos) << problems;
}

TEST_F(SampleDialogTest, OpenFileDialogReturnsJapanesePath) {
  // `AddFile` asks for OFN_FILEMUSTEXIST, so the file has to be there before its path is typed in.
  folder_.Write("表示ソ能予.txt", "x");
  const std::string path = folder_.File("表示ソ能予.txt");
  DialogWatcher watcher;
  watcher.ExpectFileDialog("ファイル追加", path.c_str());
  harness::SendCommand(dialog_, IDC_SAMPLE_ADD_FILE);
  ASSERT_EQ(harness::ListViewRowCount(list_), 1);
  // The name ends in a character whose second byte is 0x5C, the backslash. Code that cut the path
  // at its last 0x5C byte would leave just ".txt" here.
  EXPECT_EQ(harness::ListViewCell(list_, 0, 0), std::string(kLabelBytes) + ".txt");
  EXPECT_EQ(harness::ListViewRow(list_, 0), (std::vector<std::string>{std::string(kLabelBytes) + ".txt", path}));
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, WindowKind::kFileDialog);
  EXPECT_EQ(shown[0].caption, "ファイル追加");
  EXPECT_EQ(shown[0].answer, IDOK);
  // Compared without regard to case, since Windows paths that differ only in case name the same
  // folder.
  EXPECT_EQ(lstrcmpiA(shown[0].initial_folder.c_str(), folder_.Path().c_str()), 0) << shown[0].initial_folder;
}

TEST_F(SampleDialogTest, CancelledFileDialogAddsNothing) {
  DialogWatcher watcher;
  watcher.ExpectFileDialog("ファイル追加", nullptr);
  harness::SendCommand(dialog_, IDC_SAMPLE_ADD_FILE);
  EXPECT_EQ(harness::ListViewRowCount(list_), 0);
  EXPECT_EQ(Status(), "取消");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(watcher.Shown()[0].answer, IDCANCEL);
}

// The folder is created first because the watcher can select only what the tree shows. The nullptr
// caption accepts any title, so the instruction text is checked instead.
TEST_F(SampleDialogTest, FolderDialogSelectsThePathGiven) {
  folder_.MakeFolder("表示ソ能予");
  const std::string path = folder_.File("表示ソ能予");
  DialogWatcher watcher;
  watcher.ExpectFolderDialog(nullptr, path.c_str());
  harness::SendCommand(dialog_, IDC_SAMPLE_ADD_FOLDER);
  ASSERT_EQ(harness::ListViewRowCount(list_), 1);
  // Column 0 holds pszDisplayName, which Wine fills with the whole path.
  EXPECT_EQ(harness::ListViewCell(list_, 0, 1), path);
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, WindowKind::kFolderDialog);
  EXPECT_EQ(shown[0].text, "追加するフォルダを選んでください");
}

TEST_F(SampleDialogTest, OwnModalDialogIsDrivenFromTheWatcher) {
  DialogWatcher watcher;
  // This runs on the watcher's thread while the test's thread is inside the dialog's modal loop.
  // The text is sent, so it is in place when the call returns; IDOK is posted after it, so
  // `SettingProc` reads the new text and the watcher does not wait for the dialog to close.
  watcher.ExpectDialog("設定", [](HWND setting) {
    SendDlgItemMessageA(setting, IDC_SETTING_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("表示ソ能予"));
    harness::PostDialogCommand(setting, IDOK);
  });
  harness::SendCommand(dialog_, IDC_SAMPLE_SETTING);
  EXPECT_EQ(Status(), kLabelBytes);
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(watcher.Shown()[0].kind, WindowKind::kDialog);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
}

// The setting dialog disables its owner while it is up, which marks it as modal. The sample dialog
// has no owner and must survive the same watcher.
TEST_F(SampleDialogTest, UnexpectedModalDialogIsCancelledButModelessOnesAreLeftAlone) {
  DialogWatcher watcher;
  watcher.SetUnexpectedTimeout(200);
  harness::SendCommand(dialog_, IDC_SAMPLE_SETTING);
  EXPECT_EQ(Status(), "準備完了");  // cancelled: the edit's text was not taken
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 1u);  // the modeless sample dialog is not among them
  EXPECT_EQ(shown[0].kind, WindowKind::kDialog);
  EXPECT_EQ(shown[0].caption, "設定");
  EXPECT_EQ(shown[0].answer, IDCANCEL);
  EXPECT_FALSE(shown[0].expected);
  EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(SampleDialogTest, PumpStopsWhenConditionHoldsOrTimeOut) {
  // Posted rather than sent, so the dialog still exists when the pump starts and goes away only
  // because the pump dispatches the message.
  PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(harness::PumpMessagesUntil([&] { return !IsWindow(dialog_); }, 5000));
  EXPECT_FALSE(harness::PumpMessagesUntil([] { return false; }, 50));
}

TEST_F(SampleDialogTest, ScreenshotIsAPngOfTheWindowSize) {
  const std::string path = folder_.File("shot.png");
  // The picture is copied from the screen, so a window lying over the dialog would end up in it.
  SetForegroundWindow(dialog_);
  ASSERT_TRUE(harness::SaveScreenshotPng(dialog_, path.c_str()));
  const std::string png = folder_.Read("shot.png");
  // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, body 13, CRC 4.
  // Anything beyond that shows more chunks follow, and the offsets read below are in range.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  RECT rect;
  GetWindowRect(dialog_, &rect);
  // Each byte is made unsigned first; a plain char of 0x80 or more would be sign-extended and
  // spoil the higher bytes.
  auto big_endian = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The width sits at 16, after the signature (8), the chunk length (4) and the type (4); the
  // height follows at 20.
  EXPECT_EQ(big_endian(16), static_cast<unsigned>(rect.right - rect.left));
  EXPECT_EQ(big_endian(20), static_cast<unsigned>(rect.bottom - rect.top));
  // Leave a copy for a look, when asked.
  if (const char* keep = getenv("HARNESS_SCREENSHOT")) harness::SaveScreenshotPng(dialog_, keep);
}

}  // namespace
