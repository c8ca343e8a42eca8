#include "archiver/sfx/progress_window.h"

#include "common/fixed_text.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's: this program's own module

namespace {

// One progress window per process: its state is plain static data.
struct State {
  HWND window = nullptr;
  bool cancelled = false;
  std::uint64_t total = 0, done = 0;
  unsigned shownPermille = 0;
  Text256 fileName;
} state;

constexpr int kWidth = 400, kHeight = 110;  // outside measures
const char kClassName[] = "SfxBar";

// System colours passed as brushes (the colour index plus one): no brush
// calls, fewer imports for the stub.
HBRUSH ColourBrush(int colour) { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1)); }

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = {16, 12, client.right - 16, 32};
  DrawTextA(dc, state.fileName.CStr(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  RECT bar = {16, 40, client.right - 16, 60};  // a frame, then the part done inside it
  FillRect(dc, &bar, ColourBrush(COLOR_BTNSHADOW));
  bar.left += 1, bar.top += 1, bar.right -= 1, bar.bottom -= 1;
  FillRect(dc, &bar, ColourBrush(COLOR_WINDOW));
  bar.right = bar.left + (bar.right - bar.left) * static_cast<int>(state.shownPermille) / 1000;
  FillRect(dc, &bar, ColourBrush(COLOR_HIGHLIGHT));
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
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&__ImageBase);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ProgressProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = ColourBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  const Text256 title(caption);
  state.window = CreateWindowExA(0, kClassName, title.CStr(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                 (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                                 (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth, kHeight, nullptr,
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
