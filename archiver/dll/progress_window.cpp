#include "archiver/dll/progress_window.h"

#include <commctrl.h>

#include <cstdio>

namespace {

constexpr int kWidth = 380, kHeight = 150;

bool RegisterOnce(HINSTANCE instance) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(instance, ProgressWindow::kClassName, &existing)) return true;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcA;  // replaced per window
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = ProgressWindow::kClassName;
  return RegisterClassExA(&windowClass) != 0;
}

HWND Child(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int w, int h, int id,
           HINSTANCE instance) {
  HWND child = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

}  // namespace

ProgressWindow::ProgressWindow(HINSTANCE instance, HWND owner, std::string name)
    : instance_(instance), owner_(owner && IsWindow(owner) ? owner : nullptr), name_(std::move(name)),
      start_(GetTickCount()) {}

ProgressWindow::~ProgressWindow() {
  if (ownerDisabled_) EnableWindow(owner_, TRUE);
  if (window_) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
    self->cancelled_ = true;
    EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void ProgressWindow::Show() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  if (!RegisterOnce(instance_)) return;
  // Centred over the owner, or over the screen without one.
  RECT area;
  if (!owner_ || !GetWindowRect(owner_, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const int x = area.left + (area.right - area.left - kWidth) / 2;
  const int y = area.top + (area.bottom - area.top - kHeight) / 2;
  window_ = CreateWindowExA(WS_EX_DLGMODALFRAME, kClassName, "書庫に追加しています",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kHeight, owner_, nullptr, instance_,
                            nullptr);
  if (!window_) return;
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressWindow::Procedure));
  Child(window_, "STATIC", name_.c_str(), SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 12, 10, 290, 20, kProgressName,
        instance_);
  Child(window_, "STATIC", "0%", SS_RIGHT, 306, 10, 50, 20, kProgressPercent, instance_);
  HWND bar = Child(window_, PROGRESS_CLASSA, "", 0, 12, 36, 344, 18, kProgressBar, instance_);
  SendMessageA(bar, PBM_SETRANGE32, 0, 100);
  Child(window_, "BUTTON", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 276, 66, 80, 26, IDCANCEL, instance_);
  if (owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void ProgressWindow::Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Not ours to take: leave it for the caller's loop, and stop.
      PostQuitMessage(static_cast<int>(message.wParam));
      cancelled_ = true;
      break;
    }
    if (window_ && IsDialogMessageA(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool ProgressWindow::Update(std::uint64_t done, std::uint64_t total) {
  const DWORD now = GetTickCount();
  if (!window_) {
    if (now - start_ < kDelayMs) return !cancelled_;
    Show();
  }
  if (now - lastPump_ < 30 && !cancelled_) return true;
  lastPump_ = now;
  const int percent = total == 0 ? 100 : static_cast<int>(done >= total ? 100 : done * 100 / total);
  if (window_ && percent != percent_) {
    percent_ = percent;
    char text[8];
    std::snprintf(text, sizeof text, "%d%%", percent);
    SetDlgItemTextA(window_, kProgressPercent, text);
    SendDlgItemMessageA(window_, kProgressBar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }
  Pump();
  return !cancelled_;
}
