// Search notice, dialog 3: shown while the fixed drives are searched.
#include "applier/win32/dialogs.h"
#include "common/win32/title_paint.h"

namespace applier {

Text256 g_searchText;

namespace {
constexpr DWORD kProgressInterval = 100;  // ms between two repaints of the notice
DWORD g_lastProgress = 0;
bool g_progressShown = false;
}  // namespace

INT_PTR CALLBACK SearchNoticeProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_progressShown = false;
      return TRUE;
    case WM_PAINT:
      PaintPlacedTexts(dialog, {{g_searchText.View(), 5, 50}});
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDOK);
      return FALSE;
  }
  return FALSE;
}

void ShowSearchProgress(HWND notice, std::string_view folder) {
  const DWORD now = GetTickCount();
  if (g_progressShown && now - g_lastProgress < kProgressInterval) return;
  g_progressShown = true;
  g_lastProgress = now;
  g_searchText.Store(folder);
  if (!notice) return;
  InvalidateRect(notice, nullptr, TRUE);
  UpdateWindow(notice);  // paints the notice and its labels now, without a message loop
}

}  // namespace applier
