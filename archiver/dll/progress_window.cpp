/*
 * Shows progress from the working thread itself, with no thread of its own: the window lives only
 * as long as Update keeps being called. The first Update after the delay creates it through Show;
 * later ones refresh the percent and run Pump, which hands the thread's messages to Procedure and
 * to the caller's windows. The shared state is cancelled_, set by Procedure or Pump and returned
 * by Update as false. ReadingProgress sits on top and adds several readings of a file into one
 * running count.
 */
#include "archiver/dll/progress_window.h"

#include <commctrl.h>

#include <vector>

#include "common/win32/wide_text.h"

namespace {

// The outer size, frame and caption included. The controls are placed in the client area and end
// at x = 356 (12 + 344 for the bar, 276 + 80 for the button).
constexpr int kWidth = 380, kHeight = 150;

// A class name can be registered only once per module, so a later window finds the class here
// instead of failing to register it.
bool RegisterOnce(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, ProgressWindow::kClassName, &existing)) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = ProgressWindow::kClassName;
  return RegisterClassExW(&windowClass) != 0;
}

HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int w, int h,
           int id, HINSTANCE instance) {
  HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

}  // namespace

// A handle that is no longer a window is dropped, and the window then has no owner. The delay
// counts from here. The caption is kept as a pointer, so its text must outlive the object.
ProgressWindow::ProgressWindow(HINSTANCE instance, HWND owner, std::string name, const wchar_t* caption)
    : instance_(instance), owner_(owner && IsWindow(owner) ? owner : nullptr), name_(std::move(name)),
      caption_(caption), start_(GetTickCount()) {}

ProgressWindow::~ProgressWindow() {
  // The owner is enabled before the window goes; while disabled it could not take the activation,
  // which would pass to some other window.
  if (ownerDisabled_) EnableWindow(owner_, TRUE);
  if (window_) {
    // Cleared first, so that messages sent during DestroyWindow go to DefWindowProcW and do not
    // touch the object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Escape arrives here as IDCANCEL too, through IsDialogMessageW. WM_CLOSE is answered without
  // destroying the window, which stays until the destructor; the greyed button shows that the
  // cancel was taken.
  if (self && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
    self->cancelled_ = true;
    EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void ProgressWindow::Show() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  // Leaves window_ null: the work goes on without a window, and the next Update tries again.
  if (!RegisterOnce(instance_)) return;
  // Centred over the owner, or over the screen without one.
  RECT area;
  if (!owner_ || !GetWindowRect(owner_, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // With an owner from 100 to 900, x is 100 + (800 - 380) / 2 = 310.
  const int x = area.left + (area.right - area.left - kWidth) / 2;
  const int y = area.top + (area.bottom - area.top - kHeight) / 2;
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, caption_, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y,
                            kWidth, kHeight, owner_, nullptr, instance_, nullptr);
  if (!window_) return;
  // The object's pointer is stored before the procedure is replaced, so Procedure finds it from
  // its first message.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressWindow::Procedure));
  // A name that is no code page 932 shows empty rather than garbled.
  std::vector<wchar_t> name(name_.size() + 1);
  Cp932ToWide(name_, name.data(), name.size());
  Child(window_, L"STATIC", name.data(), SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 12, 10, 290, 20, kProgressName,
        instance_);
  Child(window_, L"STATIC", L"0%", SS_RIGHT, 306, 10, 50, 20, kProgressPercent, instance_);
  HWND bar = Child(window_, PROGRESS_CLASSW, L"", 0, 12, 36, 344, 18, kProgressBar, instance_);
  SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  Child(window_, L"BUTTON", L"キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 276, 66, 80, 26, IDCANCEL, instance_);
  // An owner that was already disabled is left alone and not marked, so the destructor does not
  // enable what someone else disabled.
  if (owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void ProgressWindow::Pump() {
  MSG message;
  // No window filter, so the caller's windows are served as well. A handler of theirs that calls
  // Unlha again gets kBusy.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Not ours to take: leave it for the caller's loop, and stop.
      PostQuitMessage(static_cast<int>(message.wParam));
      cancelled_ = true;
      // Without the break the loop would take the quit message just posted, and post it again, for
      // ever.
      break;
    }
    if (window_ && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool ProgressWindow::Update(std::uint64_t done, std::uint64_t total) {
  const DWORD now = GetTickCount();
  if (!window_) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms, past the delay.
    if (now - start_ < kDelayMs) return !cancelled_;
    Show();
  }
  // Reads can be small and many, so messages and controls are handled at most once in 30 ms.
  if (now - lastPump_ < 30 && !cancelled_) return true;
  lastPump_ = now;
  // An empty total counts as finished, which also avoids the division. 1500 of 4000 bytes gives
  // 37.
  const int percent = total == 0 ? 100 : static_cast<int>(done >= total ? 100 : done * 100 / total);
  // percent_ starts at -1, so the first value is written even when it is 0; after that only a
  // change redraws.
  if (window_ && percent != percent_) {
    percent_ = percent;
    wchar_t text[8] = {};
    int at = 0;
    if (percent >= 100) text[at++] = L'1';
    // 37 gives "37%"; 100 gives 1, then 100 / 10 % 10 = 0, then 0. The zeroed array ends the text.
    if (percent >= 10) text[at++] = static_cast<wchar_t>(L'0' + percent / 10 % 10);
    text[at++] = static_cast<wchar_t>(L'0' + percent % 10);
    text[at] = L'%';
    SetDlgItemTextW(window_, kProgressPercent, text);
    SendDlgItemMessageW(window_, kProgressBar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }
  Pump();
  return !cancelled_;
}

bool ReadingProgress::Read(std::uint64_t position) {
  // Positions 600, 1000, 400 bring done_ to 600, 1000 and 1400: the step back marks a new reading,
  // whose 400 bytes all count.
  if (position < last_) last_ = 0;  // read again from the start
  done_ += position - last_;
  last_ = position;
  return window_.Update(done_, total_);
}
