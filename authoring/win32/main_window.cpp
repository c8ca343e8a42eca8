/*
 * Registers, creates and runs the main window, and keeps its three handles in file-level
 * variables. Creation fills those handles through WM_CREATE, and each menu command then gets them
 * as one bundle. Closing goes through the exit sequence, which may leave the window open. Once the
 * window is destroyed the handles are cleared and a quit message ends the loop.
 */
#include "authoring/win32/main_window.h"

#include <commctrl.h>

#include "authoring/win32/project_storage.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/main_commands.h"
#include "authoring/win32/modeless_dialogs.h"
#include "authoring/win32/project_commands.h"
#include "authoring/win32/authoring_state.h"
#include "common/win32/wait_cursor.h"
#include "common/win32/wide_text.h"

namespace {
HWND g_mainWindow;
HWND g_fileList;
HWND g_statusBar;

MainWindowParts Parts() { return {g_mainWindow, g_fileList, g_statusBar}; }

void CreateStatusBar(HWND window) {
  g_statusBar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM, L"", window, IDC_STATUS_BAR);
  // A right edge of -1 stretches the single part to the status bar's right border.
  int rightEdges[1] = {-1};
  SendMessageW(g_statusBar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(rightEdges));
}

// The order matters: the folder memory names the project, the project needs
// the list, and the status bar only gets the path at the first paint.
void CreateMainWindowContents(HWND window) {
  // WM_CREATE arrives before CreateWindowExW returns, so the handle is stored here for code that
  // asks MainWindow() while the project is being read.
  g_mainWindow = window;
  LoadFolderMemory();
  InitCommonControls();
  g_fileList = CreateFileListControl(window);
  if (!g_model.projectPath.Empty()) {
    WaitCursor wait;
    ListViewRows rows(g_fileList);
    ReadProjectFile(window, rows, g_model.projectPath.Str());
  }
  CreateStatusBar(window);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateMainWindowContents(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
      BeginPaint(window, &paint);
      ShowProjectPath(g_statusBar);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ACTIVATE:
      return 0;
    case WM_CLOSE:
      // The message is not passed to DefWindowProcW, which would destroy the window even after the
      // author cancels. RunExitSequence destroys it itself when the exit goes ahead.
      RunExitSequence(Parts());
      return 0;
    case WM_DESTROY:
      // From here on Parts() and the accessors yield null, and ShowProjectPath does nothing.
      g_mainWindow = g_fileList = g_statusBar = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      // The low word holds the command identifier; the high word only tells where the command came
      // from.
      if (RunMainCommand(Parts(), LOWORD(wParam))) ShowProjectPath(g_statusBar);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
  // This buffer must outlive the RegisterClassW call, because lpszClassName points into it.
  const WideText<64> className(kMainWindowClass);
  WNDCLASSW windowClass{};
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAIN_ICON));
  windowClass.hCursor = LoadCursorW(nullptr, WideResourceId(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_MAIN_MENU);
  windowClass.lpszClassName = className.CStr();
  return RegisterClassW(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
  HDC screen = GetDC(nullptr);
  // On a 1920 x 1080 screen this gives left = (1920 - 600) / 2 = 660 and top = (1080 - 400) / 2 =
  // 340.
  const int left = (GetDeviceCaps(screen, HORZRES) - kMainWindowWidth) / 2;
  const int top = (GetDeviceCaps(screen, VERTRES) - kMainWindowHeight) / 2;
  ReleaseDC(nullptr, screen);
  const WideText<64> className(kMainWindowClass), title(kMainWindowTitle);
  return CreateWindowExW(0, className.CStr(), title.CStr(), WS_CAPTION | WS_SYSMENU, left, top,
                         kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, instance, nullptr);
}

int RunMessageLoop() {
  MSG message;
  for (;;) {
    // Only looks at the queue. The message stays there for GetMessageW below, and WaitMessage
    // sleeps while there is none, so the loop does not spin.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    // Zero means WM_QUIT, whose wParam is the code given to PostQuitMessage; -1 means an error and
    // ends the loop too.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return static_cast<int>(message.wParam);
    // Tab and Esc reach the modeless editors only through IsDialogMessageW.
    if (RouteToModelessDialog(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

HWND MainWindow() { return g_mainWindow; }
HWND FileListControl() { return g_fileList; }
HWND StatusBarControl() { return g_statusBar; }

void ShowProjectPath(HWND statusBar) {
  if (!statusBar) return;  // not yet made while the last project is read
  // The whole path: the status bar has room for every byte of it.
  const WideText<Text256::Size()> path(g_model.projectPath.View());
  SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(path.CStr()));
}
