/*
 * Records the messages that change a list view's rows or its redraw state, so that a test can tell
 * afterwards whether a bulk change was made with the redraw off. The constructor points a
 * file-wide pointer at the object's entries and hooks the calling thread; the hook then appends
 * matching messages in the order they are sent. The queries replay the entries of one list.
 */
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "tests/harness/harness.h"

namespace harness {

namespace {
// The hook callback is static and gets no object, so it finds the live log through this pointer.
std::vector<ListViewMessageLog::Entry>* g_entries = nullptr;

bool IsListView(HWND window) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  return std::string(name) == WC_LISTVIEWA;
}

bool IsRowChange(UINT message) {
  return message == LVM_INSERTITEMA || message == LVM_INSERTITEMW || message == LVM_SETITEMA ||
         message == LVM_SETITEMW || message == LVM_DELETEITEM || message == LVM_DELETEALLITEMS;
}
}  // namespace

ListViewMessageLog::ListViewMessageLog() {
  g_entries = &entries_;
  hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
}

ListViewMessageLog::~ListViewMessageLog() {
  if (hook_) UnhookWindowsHookEx(hook_);
  g_entries = nullptr;
}

// The hook runs before the window procedure, so the cursor is the one shown as the change begins.
// `lParam` is read only after `code` is found to be HC_ACTION.
LRESULT CALLBACK ListViewMessageLog::Record(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && g_entries && (IsRowChange(sent->message) || sent->message == WM_SETREDRAW) &&
      IsListView(sent->hwnd))
    g_entries->push_back({sent->hwnd, sent->message, sent->wParam, GetCursor()});
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<ListViewMessageLog::Entry> ListViewMessageLog::EntriesOf(HWND list) const {
  std::vector<Entry> of;
  for (const Entry& entry : entries_)
    if (entry.list == list) of.push_back(entry);
  return of;
}

int ListViewMessageLog::RowChanges(HWND list) const {
  int changes = 0;
  for (const Entry& entry : EntriesOf(list)) changes += IsRowChange(entry.message);
  return changes;
}

std::string ListViewMessageLog::BulkChangeFault(HWND list) const {
  if (!hook_) return "no hook";
  // A list is taken to start with its redraw on. Off, three inserts, on gives one pause and no
  // fault; a second "off" while already off is not another pause.
  bool redrawOn = true;
  int pauses = 0, changesWhileDrawing = 0, changes = 0;
  for (const Entry& entry : EntriesOf(list)) {
    if (entry.message == WM_SETREDRAW) {
      if (redrawOn && !entry.wParam) ++pauses;
      redrawOn = entry.wParam != 0;
    } else {
      ++changes;
      if (redrawOn) ++changesWhileDrawing;
    }
  }
  std::string fault;
  if (changes == 0) fault += "no row changes; ";
  if (changesWhileDrawing) fault += std::to_string(changesWhileDrawing) + " of " + std::to_string(changes) +
                                    " row changes with the redraw on; ";
  if (pauses != 1) fault += std::to_string(pauses) + " redraw pauses; ";
  if (!redrawOn) fault += "the redraw left off; ";
  return fault;
}

bool ListViewMessageLog::CursorAtEveryRowChange(HWND list, HCURSOR cursor) const {
  int changes = 0;
  for (const Entry& entry : EntriesOf(list)) {
    if (!IsRowChange(entry.message)) continue;
    ++changes;
    if (entry.cursor != cursor) return false;
  }
  // Without any row change the answer is false, so a test cannot pass on an empty log.
  return changes > 0;
}

}  // namespace harness
