// Search notice, dialog 3: shown while the fixed drives are searched.
#include "applier/win32/search_notice.h"

#include "applier/win32/resources/resource_ids.h"
#include "common/win32/string_table.h"
#include "common/win32/title_paint.h"

namespace applier {

namespace {

// Posted by the notice to itself when the user closes it.
constexpr UINT kSearchStopMessage = WM_APP + 3;

// Until the thread's last message the notice stays, hidden once closed, so
// that the end of the walk still finds it.
bool ReadMessagesUntilDone(HWND notice, ApplierSession& session, DriveSearchJob& job) {
  bool stopped = false;
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // A quit asked meanwhile is kept for the loop it belongs to.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      job.stop.store(true);
      return false;
    }
    if (message.hwnd == notice) {
      if (message.message == kSearchDoneMessage) return !stopped;
      if (message.message == kSearchProgressMessage) {
        ShowSearchProgress(session, notice, job.name.View(), job.folder.View());
        job.folderReady.store(0, std::memory_order_release);
        continue;
      }
      if (message.message == kSearchStopMessage) {
        stopped = true;
        job.stop.store(true);
        continue;
      }
    }
    if (IsDialogMessageW(notice, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

INT_PTR CALLBACK SearchNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ApplierSession* session = SessionOfDialog(dialog, message, lParam);
  if (!session) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      ShowDialogTexts(dialog, IDS_SEARCH_NOTICE_TEXTS, IDC_NOTICE_LINE2 - 100);
      return TRUE;
    case WM_PAINT:
      PaintPlacedTexts(dialog, {{session->searchText.View(), 5, 50}, {session->searchFolder.View(), 5, 66}});
      return FALSE;
    case WM_COMMAND:
      // Esc, and the close box through the dialog manager.
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      [[fallthrough]];
    case WM_CLOSE:
      ShowWindow(dialog, SW_HIDE);
      PostMessageW(dialog, kSearchStopMessage, 0, 0);
      return TRUE;
  }
  return FALSE;
}

void ShowSearchProgress(ApplierSession& session, HWND notice, std::string_view name, std::string_view folder) {
  session.searchText.Store(name);
  session.searchFolder.Store(folder);
  if (!notice) return;
  InvalidateRect(notice, nullptr, TRUE);
  UpdateWindow(notice);  // paints the notice and its labels now
}

bool SearchWithNotice(HWND owner, ApplierSession& session, DriveSearchJob& job, FunctionRef<void(HWND notice)> then) {
  HWND notice = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SEARCH_NOTICE), owner,
                                   SearchNoticeProc, reinterpret_cast<LPARAM>(&session));
  ShowWindow(notice, SW_SHOWNORMAL);
  job.window = notice;
  bool finished = true;
  if (notice && StartDriveSearch(job)) {
    finished = ReadMessagesUntilDone(notice, session, job);
    FinishDriveSearch(job);
  } else {
    // Without a notice or a thread the search still runs, on this thread.
    job.window = nullptr;
    SearchFixedDrives(job.startFolder.View(), Span<WantedFile>(job.wanted, job.count));
  }
  if (finished && then) then(notice);
  if (notice) DestroyWindow(notice);
  return finished;
}

}  // namespace applier
