#include "authoring/win32/main_window.h"

#include <commctrl.h>

#include "authoring/win32/project_storage.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/main_commands.h"
#include "authoring/win32/project_commands.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/wait_cursor.h"
#include "common/win32/wide_text.h"

namespace {
constexpr const char* kMainWindowClass = "Main Window";
constexpr int kMainWindowWidth = 600;
constexpr int kMainWindowHeight = 400;

AuthoringSession* SessionOfWindow(HWND window) {
  return reinterpret_cast<AuthoringSession*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void CreateStatusBar(HWND window) {
  HWND statusBar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM, L"", window, IDC_STATUS_BAR);
  int rightEdges[1] = {-1};
  SendMessageW(statusBar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(rightEdges));
}

// The order matters: the folder memory names the project, the project needs
// the list, and the status bar only gets the path at the first paint.
void CreateMainWindowContents(HWND window) {
  AuthoringModel& model = SessionOfWindow(window)->model;
  LoadFolderMemory(model);
  InitCommonControls();
  HWND list = CreateFileListControl(window);
  if (!model.projectPath.Empty()) {
    WaitCursor wait;
    ListViewRows rows(list);
    ReadProjectFile(window, model, rows, model.projectPath.Str());
  }
  CreateStatusBar(window);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CREATE:
      CreateMainWindowContents(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      ShowProjectPath(PartsOfMainWindow(window));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ACTIVATE:
      return 0;
    case WM_CLOSE:
      RunExitSequence(PartsOfMainWindow(window));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // the session is no longer this window's
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_COMMAND:
      if (const MainWindowParts parts = PartsOfMainWindow(window); RunMainCommand(parts, LOWORD(wParam)))
        ShowProjectPath(parts);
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

HWND CreateMainWindow(HINSTANCE instance, AuthoringSession& session) {
  HDC screen = GetDC(nullptr);
  const int left = (GetDeviceCaps(screen, HORZRES) - kMainWindowWidth) / 2;
  const int top = (GetDeviceCaps(screen, VERTRES) - kMainWindowHeight) / 2;
  ReleaseDC(nullptr, screen);
  const WideText<64> className(kMainWindowClass);
  const std::wstring title = UiString(IDS_MAIN_WINDOW_TITLE);
  return CreateWindowExW(0, className.CStr(), title.c_str(), WS_CAPTION | WS_SYSMENU, left, top,
                         kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, instance, &session);
}

int RunMessageLoop(const AuthoringSession& session) {
  MSG message;
  for (;;) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return static_cast<int>(message.wParam);
    // Tab and Esc reach the modeless editors only through IsDialogMessageW.
    if (session.dialogs.Route(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

MainWindowParts PartsOfMainWindow(HWND window) {
  const WideText<64> className(kMainWindowClass);
  wchar_t actual[64] = {};
  AuthoringSession* session = IsWindow(window) && GetClassNameW(window, actual, 64) &&
                                      lstrcmpW(actual, className.CStr()) == 0
                                  ? SessionOfWindow(window)
                                  : nullptr;
  if (!session) return {};
  return {window, GetDlgItem(window, IDC_FILE_LIST), GetDlgItem(window, IDC_STATUS_BAR), session};
}

void ShowProjectPath(MainWindowParts parts) {
  if (!parts.statusBar) return;  // not yet made while the last project is read
  // The whole path: the status bar has room for every byte of it.
  const WideText<Text256::Size()> path(parts.session->model.projectPath.View());
  SendMessageW(parts.statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(path.CStr()));
}
