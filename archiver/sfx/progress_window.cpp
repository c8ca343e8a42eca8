#include "archiver/sfx/progress_window.h"

#include "common/fixed_text.h"

namespace {

// One progress window per process: its state is plain static data.
struct State {
  HWND window = nullptr;
  bool cancelled = false;
  std::uint64_t total = 0, done = 0;
  unsigned shownPermille = 0;
  Text256 fileName;
} state;

constexpr int kWidth = 400, kHeight = 120;
const char kClassName[] = "SfxProgress";

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = {16, 12, client.right - 16, 32};
  DrawTextA(dc, state.fileName.CStr(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  RECT bar = {16, 40, client.right - 16, 60};
  FrameRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&bar, -2, -2);
  RECT filled = bar;
  filled.right = bar.left + MulDiv(bar.right - bar.left, static_cast<int>(state.shownPermille), 1000);
  FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
  EndPaint(window, &paint);
}

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_CLOSE:
      state.cancelled = true;  // the extraction stops and cleans up
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

ProgressWindow::ProgressWindow(bool show, std::string_view caption, std::uint64_t totalBytes) {
  state.total = totalBytes;
  if (!show) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ProgressProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  const Text256 title(caption);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  RECT frame;  // field by field: an initialiser list would be kept as data
  SetRect(&frame, 0, 0, kWidth, kHeight);
  AdjustWindowRect(&frame, style, FALSE);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  state.window = CreateWindowExA(0, kClassName, title.CStr(), style,
                                 (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                                 nullptr, instance, nullptr);
  PumpMessages();
}

ProgressWindow::~ProgressWindow() {
  if (state.window) DestroyWindow(state.window);
  state.window = nullptr;
  PumpMessages();
}

void ProgressWindow::SetFileName(std::string_view name) {
  state.fileName.Store(name);
  if (state.window) {
    InvalidateRect(state.window, nullptr, TRUE);
    PumpMessages();
  }
}

void ProgressWindow::Advance(std::uint64_t bytes) {
  state.done += bytes;
  if (!state.window) return;
  // In 32 bits: both counts scaled down until the total fits in 20 bits.
  std::uint64_t done = state.done, total = state.total;
  while (total >> 20) {
    total >>= 1;
    done >>= 1;
  }
  const unsigned permille = done >= total ? 1000u : static_cast<unsigned>(done) * 1000u / static_cast<unsigned>(total);
  if (permille != state.shownPermille) {
    state.shownPermille = permille;
    InvalidateRect(state.window, nullptr, FALSE);
  }
  PumpMessages();
}

bool ProgressWindow::Cancelled() const { return state.cancelled; }
HWND ProgressWindow::Window() const { return state.window; }
