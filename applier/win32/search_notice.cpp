// Search notice, dialog 3: shown while the fixed drives are searched.
#include "applier/win32/search_notice.h"

#include "common/win32/title_paint.h"

namespace applier {

namespace {
constexpr DWORD kProgressInterval = 100;  // ms between two repaints of the notice
}  // namespace

INT_PTR CALLBACK SearchNoticeProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  ApplierSession* session = SessionOfDialog(dialog, message, lParam);
  if (!session) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      session->progressShown = false;
      return TRUE;
    case WM_PAINT:
      PaintPlacedTexts(dialog, {{session->searchText.View(), 5, 50}});
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDOK);
      return FALSE;
  }
  return FALSE;
}

void ShowSearchProgress(ApplierSession& session, HWND notice, std::string_view folder) {
  const DWORD now = GetTickCount();
  if (session.progressShown && now - session.lastProgress < kProgressInterval) return;
  session.progressShown = true;
  session.lastProgress = now;
  session.searchText.Store(folder);
  if (!notice) return;
  InvalidateRect(notice, nullptr, TRUE);
  UpdateWindow(notice);  // paints the notice and its labels now, without a message loop
}

}  // namespace applier
