// Win32 test harness: drives the real windows of a program from inside its
// own test process.
//
// The test's main thread runs the code under test, which may block in a
// modal loop of its own (MessageBoxA, GetOpenFileNameA, GetSaveFileNameA,
// SHBrowseForFolderA, DialogBoxParamA). A `DialogWatcher` thread finds the
// windows those calls show and answers them with what the test queued
// beforehand, recording what each window said. All texts are code page 932
// bytes, as the ANSI calls give them; compare them byte for byte.
//
//   harness::DialogWatcher watcher;
//   watcher.ExpectMessageBox("ファイル検索", IDOK);
//   RunTheCodeThatShowsTheBox();
//   ASSERT_EQ(watcher.Shown().size(), 1u);
//   EXPECT_EQ(watcher.Shown()[0].text, "転送先のファイルが見つかりませんでした。");
//
// A window nobody expected is answered after `SetUnexpectedTimeout` (cancel,
// else no, else OK) and recorded with `expected == false`, so such a test
// fails on its assertions instead of hanging. The program's own dialogs are
// left alone unless modal (their owner disabled): those get IDCANCEL. `ExpectNothingElse()` checks
// that every window shown was expected and every expectation was used.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harness {

enum class WindowKind {
  kMessageBox,  // a #32770 with the static text 0xFFFF and the icon control
  kFileDialog,  // GetOpenFileNameA / GetSaveFileNameA (file-name field 0x47C)
  kFolderDialog,  // SHBrowseForFolderA (a tree view)
  kDialog,      // any other dialog, matched only by ExpectDialog
};

const char* KindName(WindowKind kind);

// One window the watcher answered, in the order they appeared.
struct ShownWindow {
  WindowKind kind = WindowKind::kMessageBox;
  std::string caption;  // window text, CP932
  // Message box: its text (whole, with line breaks). File dialog: the
  // file-name field as it opened. Folder dialog: the instruction text above
  // the tree (the lpszTitle of BROWSEINFOA).
  std::string text;
  // File dialog: the folder it opened in (CDM_GETFOLDERPATH). Folder
  // dialog: the text of the tree item selected when it opened.
  std::string initial_folder;
  UINT buttons = 0;  // message box: MB_OK, MB_OKCANCEL, MB_YESNO, ... (MB_TYPEMASK)
  UINT icon = 0;     // message box: MB_ICONWARNING, MB_ICONERROR, ... or 0
  int answer = 0;    // the button pressed: IDOK, IDYES, IDNO, IDCANCEL
  bool expected = false;  // false: nobody queued it; answered after the timeout
};

// Answers windows on a thread of its own while it lives. Create it before
// the code under test runs; destroy it (or let it go out of scope) after.
class DialogWatcher {
 public:
  DialogWatcher();
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  // Each expectation answers one window whose caption is exactly `caption`
  // (nullptr: any caption); the earliest unused one of the right kind wins.
  void ExpectMessageBox(const char* caption, int button);
  // `path` nullptr cancels; otherwise it is typed into the file-name field
  // and OK is pressed.
  void ExpectFileDialog(const char* caption, const char* path);
  // `path` nullptr cancels; otherwise the folder is selected in the tree
  // as the author would (the drive by BFFM_SETSELECTIONA, then each folder
  // by its name), then OK.
  void ExpectFolderDialog(const char* caption, const char* path);
  // Any visible top-level #32770 of this process with that caption (for
  // the program's own modal dialogs): `act` runs on the watcher thread with
  // the dialog and must close it, e.g. with PostDialogCommand. The window is
  // recorded with kind kDialog and answer 0.
  void ExpectDialog(const char* caption, std::function<void(HWND dialog)> act);

  // How long an unexpected message box, common dialog or modal dialog of
  // the program stays up before the watcher closes it. Default 3000 ms.
  void SetUnexpectedTimeout(DWORD milliseconds);

  std::vector<ShownWindow> Shown() const;  // everything answered so far
  int PendingExpectations() const;          // queued and not yet used
  // Empty when every shown window was expected and every expectation was
  // used; otherwise a description of what went wrong, for a test message.
  std::string ExpectNothingElse() const;
  void Clear();  // forget records and pending expectations

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// --- Controls of windows on the calling thread (or any thread of the process).
std::string WindowText(HWND window);
std::string DialogItemText(HWND dialog, int id);  // GetDlgItemTextA
int ListViewRowCount(HWND list_view);              // LVM_GETITEMCOUNT
std::string ListViewCell(HWND list_view, int row, int column);  // LVM_GETITEMTEXTA
std::vector<std::string> ListViewRow(HWND list_view, int row);  // every column
std::string StatusBarText(HWND status_bar, int part = 0);       // SB_GETTEXTA
std::string ComboBoxText(HWND combo, int index);                 // CB_GETLBTEXT

// Sends WM_COMMAND(id, BN_CLICKED) as a button or menu item would, and
// returns the window procedure's result. Modal boxes it shows are the
// watcher's business.
LRESULT SendCommand(HWND window, int id);
// The same, posted: for the watcher thread or a modal dialog's own loop.
void PostDialogCommand(HWND dialog, int id);

// Runs the calling thread's message loop (with IsDialogMessage for
// `dialog`, if given) until `done()` holds or `timeout_ms` passes; returns
// whether it held. For modeless windows, whose work arrives as messages.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeout_ms, HWND dialog = nullptr);
void PumpPendingMessages(HWND dialog = nullptr);

// Top-level visible window of this process (or of the process `process_id`)
// with that class (nullptr: any) and caption (nullptr: any), or nullptr.
HWND FindProcessWindow(const char* class_name, const char* caption);
HWND FindWindowOfProcess(DWORD process_id, const char* class_name, const char* caption);

// Saves what `window` shows (nullptr: the whole screen) as a 24-bit PNG.
// The pixels come from the screen, so the window must be visible and on
// top. The compression is simple (runs only); `convert x.png x.png` (ImageMagick)
// shrinks one further before it is committed under docs/.
bool SaveScreenshotPng(HWND window, const char* path);

// Where a picture for the documentation goes: NAME in the folder that
// SCREENSHOT_DIR names (scripts/take_screenshots.sh sets it); empty when it
// is not set, and the picture tests then skip.
std::string ScreenshotPath(const char* name);

// --- Row changes of list views, as the code under test makes them.
// While it lives, a hook of the calling thread (WH_CALLWNDPROC) records
// every message sent on this thread to a list view that changes its rows
// (LVM_INSERTITEMA, LVM_SETITEMA, LVM_DELETEITEM, LVM_DELETEALLITEMS) or
// its redraw (WM_SETREDRAW), with the cursor shown at that moment. One log
// at a time.
class ListViewMessageLog {
 public:
  struct Entry {
    HWND list;
    UINT message;
    WPARAM wParam;
    HCURSOR cursor;
  };
  ListViewMessageLog();
  ~ListViewMessageLog();
  ListViewMessageLog(const ListViewMessageLog&) = delete;
  ListViewMessageLog& operator=(const ListViewMessageLog&) = delete;

  std::vector<Entry> EntriesOf(HWND list) const;
  int RowChanges(HWND list) const;
  // "" when the list's row changes all came while its redraw was off, and
  // its redraw went off once and came back on after the last of them;
  // otherwise what happened instead.
  std::string BulkChangeFault(HWND list) const;
  // True when the list had row changes and `cursor` was shown at each.
  bool CursorAtEveryRowChange(HWND list, HCURSOR cursor) const;

 private:
  std::vector<Entry> entries_;
  HHOOK hook_ = nullptr;
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam);
};

}  // namespace harness
