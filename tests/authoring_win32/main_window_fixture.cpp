#include "tests/authoring_win32/main_window_fixture.h"

#include "authoring/win32/file_list_view.h"
#include "authoring/win32/main_window.h"

bool EnsureMainWindowClass() {
  // Registering the same class name twice in a process fails, so the first result is kept for all
  // later tests.
  static const bool registered = RegisterMainWindowClass(GetModuleHandleA(nullptr));
  return registered;
}

void MainWindowFixture::SetUp() {
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  previousFolder_ = current;
  ASSERT_TRUE(SetCurrentDirectoryA(start_.Path().c_str()));
}

void MainWindowFixture::TearDown() {
  // The test may have closed the window itself.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  // A WM_QUIT left in the thread's queue would end a message loop of the next test.
  TakeQuitMessage();
  harness::PumpPendingMessages();
  EXPECT_EQ(watcher_.ExpectNothingElse(), "");
  SetCurrentDirectoryA(previousFolder_.c_str());
}

void MainWindowFixture::OpenMainWindow() {
  ASSERT_TRUE(EnsureMainWindowClass());
  window_ = CreateMainWindow(GetModuleHandleA(nullptr), *session_);
  ASSERT_NE(window_, nullptr);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

HWND MainWindowFixture::List() const { return GetDlgItem(window_, 300); }
HWND MainWindowFixture::StatusBar() const { return GetDlgItem(window_, 1); }
MainWindowParts MainWindowFixture::Parts() const { return PartsOfMainWindow(window_); }

std::vector<std::vector<std::string>> MainWindowFixture::Rows() const {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < harness::ListViewRowCount(List()); ++row) rows.push_back(harness::ListViewRow(List(), row));
  return rows;
}

void MainWindowFixture::AddRow(const std::string& name, const std::string& folder, const std::string& size,
                               const std::string& time) const {
  ListViewRows(List()).Append(name, folder, size, time);
}

bool MainWindowFixture::TakeQuitMessage(WPARAM* code) {
  MSG message;
  if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  if (code) *code = message.wParam;
  return true;
}

void WriteFileWithTime(const std::string& path, unsigned long long size, const SYSTEMTIME& utc) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  // The file gets its length without any data being written, so big sizes cost little time.
  EXPECT_TRUE(SetEndOfFile(file));
  FILETIME time;
  EXPECT_TRUE(SystemTimeToFileTime(&utc, &time));
  // Set last, since changing the size would update the write time again.
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
}

std::vector<std::string> Captions(const std::vector<harness::ShownWindow>& shown) {
  std::vector<std::string> captions;
  for (const harness::ShownWindow& window : shown) captions.push_back(window.caption + "|" + window.text);
  return captions;
}
