// Reading controls and running the message loop for modeless windows.
#include "tests/harness/harness.h"

#include <commctrl.h>

namespace harness {

// The length excludes the terminator, hence the extra byte; the string is then cut to the bytes
// really copied. "Open" needs a buffer of 5 and ends up 4 long; an empty or failed read gives an
// empty string.
std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(length + 1, '\0');
  const int got = GetWindowTextA(window, &text[0], length + 1);
  text.resize(got > 0 ? got : 0);
  return text;
}

std::string DialogItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? WindowText(item) : std::string();
}

int ListViewRowCount(HWND list_view) {
  return static_cast<int>(SendMessageA(list_view, LVM_GETITEMCOUNT, 0, 0));
}

// The row travels in the message's wParam and only the column in the item. Text beyond 1023 bytes
// is cut off.
std::string ListViewCell(HWND list_view, int row, int column) {
  char text[1024] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  const LRESULT got = SendMessageA(list_view, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return std::string(text, got > 0 ? static_cast<size_t>(got) : 0);
}

std::vector<std::string> ListViewRow(HWND list_view, int row) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list_view, LVM_GETHEADER, 0, 0));
  // Without a header control the list counts as one column.
  const int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  std::vector<std::string> cells;
  for (int column = 0; column < columns; ++column) cells.push_back(ListViewCell(list_view, row, column));
  return cells;
}

std::string StatusBarText(HWND status_bar, int part) {
  // Wine counts SB_GETTEXTLENGTHA in characters, not bytes: leave room.
  const size_t length = LOWORD(SendMessageA(status_bar, SB_GETTEXTLENGTHA, part, 0));
  // Each character may take two bytes: a reported length of 3 gets 7 bytes, terminator included.
  // The unused tail is trimmed below at the first zero.
  std::string text(length * 2 + 1, '\0');
  SendMessageA(status_bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(lstrlenA(text.c_str()));
  return text;
}

std::string ComboBoxText(HWND combo, int index) {
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
  // An index outside the list ends here as an empty string, before CB_ERR could be used as a size.
  if (length == CB_ERR) return {};
  std::string text(length * 2 + 1, '\0');  // characters or bytes: leave room
  SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(lstrlenA(text.c_str()));
  return text;
}

// Returns only after the window has handled the command, so a handler that runs a modal dialog
// blocks the caller until it closes.
LRESULT SendCommand(HWND window, int id) {
  return SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Queues the command and returns at once; the handler runs when the dialog's thread next pumps
// messages.
void PostDialogCommand(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PumpPendingMessages(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A message handled earlier in the loop may have destroyed the dialog, so it is checked each
    // time. IsDialogMessageA dispatches what it accepts, which must not be dispatched twice.
    if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Pumps before testing, so even a timeout of 0 drains the queue and calls done() once.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeout_ms, HWND dialog) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages(dialog);
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeout_ms) return false;
    // Waits at most 10 ms, so that a condition no message announces is still polled; with 5 ms
    // left it waits 5.
    const DWORD wait = timeout_ms - spent < 10 ? timeout_ms - spent : 10;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}

namespace {
// A null class name or caption matches any window.
struct WindowQuery {
  DWORD process;
  const char* class_name;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<WindowQuery*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != query->process || !IsWindowVisible(window)) return TRUE;
  if (query->class_name) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, query->class_name) != 0) return TRUE;
  }
  if (query->caption && WindowText(window) != query->caption) return TRUE;
  // Returning FALSE ends the enumeration, so the first match is kept.
  query->found = window;
  return FALSE;
}
}  // namespace

HWND FindWindowOfProcess(DWORD process_id, const char* class_name, const char* caption) {
  WindowQuery query{process_id, class_name, caption, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

HWND FindProcessWindow(const char* class_name, const char* caption) {
  return FindWindowOfProcess(GetCurrentProcessId(), class_name, caption);
}

}  // namespace harness
