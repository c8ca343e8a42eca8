#include "archiver/sfx/progress_window.h"

#include "archiver/sfx/sfx_system.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's: this program's own module

namespace {

// One progress window per process: its state is plain static data.
struct State {
  HWND window = nullptr;
  bool cancelled = false;
  std::uint64_t total = 0, done = 0;
  unsigned shownPermille = 0;
  // Static storage starts zeroed, so a paint before the first SetFileName draws an empty name.
  wchar_t fileName[MAX_PATH];
} state;

constexpr int kWidth = 400, kHeight = 150;  // outside measures
const wchar_t kClassName[] = L"SfxBar";

// System colours passed as brushes (the colour index plus one): no brush
// calls, fewer system calls for the stub.
HBRUSH ColourBrush(int colour) { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1)); }

void Paint(HWND window) {
  PAINTSTRUCT paint;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming and
  // PumpMessages would never run dry.
  HDC dc = sys.BeginPaint(window, &paint);
  RECT client;
  sys.GetClientRect(window, &client);
  sys.SetBkMode(dc, TRANSPARENT);
  sys.SelectObject(dc, sys.GetStockObject(DEFAULT_GUI_FONT));
  RECT text = {16, 12, client.right - 16, 32};
  sys.DrawTextW(dc, state.fileName, -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  RECT bar = {16, 40, client.right - 16, 60};  // a frame, then the part done inside it
  sys.FillRect(dc, &bar, ColourBrush(COLOR_BTNSHADOW));
  bar.left += 1, bar.top += 1, bar.right -= 1, bar.bottom -= 1;
  sys.FillRect(dc, &bar, ColourBrush(COLOR_WINDOW));
  // The filled part is a share of the frame's inside: at 360 pixels wide, 250 permille gives 90.
  bar.right = bar.left + (bar.right - bar.left) * static_cast<int>(state.shownPermille) / 1000;
  sys.FillRect(dc, &bar, ColourBrush(COLOR_HIGHLIGHT));
  sys.EndPaint(window, &paint);
}

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_COMMAND:  // キャンセル, the only control
      if (LOWORD(wParam) != IDCANCEL) break;
      [[fallthrough]];
    case WM_CLOSE:
      // WM_CLOSE does not reach DefWindowProcW, which would destroy the window; the handle stays
      // valid until the destructor.
      state.cancelled = true;  // the check or the extraction stops and cleans up
      return 0;
    default:
      break;
  }
  return sys.DefWindowProcW(window, message, wParam, lParam);
}

void PumpMessages() {
  MSG message;
  while (sys.PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // IsDialogMessageW has already dispatched a message it accepts, so that one must not be
    // dispatched again.
    if (state.window && sys.IsDialogMessageW(state.window, &message)) continue;  // Esc and Enter on the button
    sys.TranslateMessage(&message);
    sys.DispatchMessageW(&message);
  }
}

}  // namespace

ProgressWindow::ProgressWindow(bool show, const wchar_t* caption, const wchar_t* cancel) {
  if (!show) return;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&__ImageBase);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = ProgressProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = ColourBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  sys.RegisterClassW(&windowClass);
  state.window = sys.CreateWindowExW(0, kClassName, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                     (sys.GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                                     (sys.GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth, kHeight, nullptr,
                                     nullptr, instance, nullptr);
  HWND button = sys.CreateWindowExW(0, L"BUTTON", cancel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                    kWidth / 2 - 50, 72, 100, 26, state.window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), instance, nullptr);
  sys.SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(sys.GetStockObject(DEFAULT_GUI_FONT)), 0);
  PumpMessages();
}

ProgressWindow::~ProgressWindow() { Hide(); }

void ProgressWindow::Hide() {
  if (state.window) sys.DestroyWindow(state.window);
  state.window = nullptr;
  PumpMessages();
}

void ProgressWindow::SetCaption(const wchar_t* caption) {
  if (state.window) sys.SetWindowTextW(state.window, caption);
}

void ProgressWindow::SetTotal(std::uint64_t totalBytes) { state.total = totalBytes; }

void ProgressWindow::SetFileName(const wchar_t* name) {
  // Copies the name, cutting it to MAX_PATH - 1 characters plus the terminator, so later repaints
  // do not need the caller's buffer.
  lstrcpynW(state.fileName, name, MAX_PATH);
  if (state.window) {
    // Erases the background too: the text is drawn transparently, and the old name would show
    // through.
    sys.InvalidateRect(state.window, nullptr, TRUE);
    PumpMessages();
  }
}

bool ProgressWindow::Advance(std::uint64_t bytes) {
  state.done += bytes;
  if (!state.window) return true;
  // In 32 bits: both counts scaled down until the total fits in 20 bits.
  std::uint64_t done = state.done, total = state.total;
  while (total >> 20) {
    total >>= 1;
    done >>= 1;
  }
  const unsigned permille = !state.total ? 0u
                           : done >= total ? 1000u
                                           : static_cast<unsigned>(done) * 1000u / static_cast<unsigned>(total);
  if (permille != state.shownPermille) {
    state.shownPermille = permille;
    sys.InvalidateRect(state.window, nullptr, FALSE);
  }
  PumpMessages();
  return !state.cancelled;
}

bool ProgressWindow::Cancelled() const { return state.cancelled; }
HWND ProgressWindow::Window() const { return state.window; }
