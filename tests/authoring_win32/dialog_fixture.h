// The real dialogs from the real resources, opened the way the author opens
// them: by the main window's commands and the item editor's "ファイル".
// Header only: the test folder takes its *_test.cpp files alone.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/main_window.h"
#include "tests/authoring_win32/main_window_fixture.h"

using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace dialog_fixture {
inline BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace dialog_fixture

// Top-level windows of this thread with that caption.
inline std::vector<HWND> WindowsWithCaption(const char* caption) {
  std::vector<HWND> all, matching;
  EnumThreadWindows(GetCurrentThreadId(), dialog_fixture::CollectWindow, reinterpret_cast<LPARAM>(&all));
  for (HWND window : all)
    if (harness::WindowText(window) == caption) matching.push_back(window);
  return matching;
}

inline HWND DialogList(HWND dialog) { return GetDlgItem(dialog, IDC_DIALOG_LIST); }

inline std::vector<std::string> Column(HWND dialog, int column = 0) {
  std::vector<std::string> cells;
  HWND list = DialogList(dialog);
  for (int row = 0; row < harness::ListViewRowCount(list); ++row) cells.push_back(harness::ListViewCell(list, row, column));
  return cells;
}

// The rows with all three marks (selected, focused, drop-highlighted), and
// those with any of them.
namespace dialog_fixture {
inline std::vector<int> RowsWithMarks(HWND dialog, bool all) {
  constexpr UINT kMarks = LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED;
  HWND list = DialogList(dialog);
  std::vector<int> rows;
  for (int row = 0; row < harness::ListViewRowCount(list); ++row) {
    const UINT state = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, row, kMarks));
    if (all ? state == kMarks : state != 0) rows.push_back(row);
  }
  return rows;
}
}  // namespace dialog_fixture

inline std::vector<int> MarkedRows(HWND dialog) { return dialog_fixture::RowsWithMarks(dialog, true); }
inline std::vector<int> RowsWithAnyMark(HWND dialog) { return dialog_fixture::RowsWithMarks(dialog, false); }
inline std::vector<int> SelectedRows(HWND dialog) {
  HWND list = DialogList(dialog);
  std::vector<int> rows;
  for (int row = 0; row < harness::ListViewRowCount(list); ++row)
    if (SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED)) rows.push_back(row);
  return rows;
}

// Selects the row as a click does and sends the list's NM_CLICK.
inline void ClickRow(HWND dialog, int row) {
  HWND list = DialogList(dialog);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = IDC_DIALOG_LIST;
  click.hdr.code = NM_CLICK;
  click.iItem = row;
  SendMessageA(dialog, WM_NOTIFY, IDC_DIALOG_LIST, reinterpret_cast<LPARAM>(&click));
}

inline void SetText(HWND dialog, int control, const std::string& text) { SetDlgItemTextA(dialog, control, text.c_str()); }

// WM_COMMAND as the button sends it.
inline void Press(HWND dialog, int control) { harness::SendCommand(dialog, control); }

// A keyboard message as the main loop gets it, given to the open dialogs.
inline bool RouteKey(HWND target, UINT key, bool shift = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const BYTE previous = keys[VK_SHIFT];
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG message{};
  message.hwnd = target;
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  // As the loop of the main window that the target belongs to routes it.
  const MainWindowParts parts = PartsOfMainWindow(GetAncestor(target, GA_ROOTOWNER));
  const bool routed = parts.session && parts.session->dialogs.Route(message);
  keys[VK_SHIFT] = previous;
  SetKeyboardState(keys);
  return routed;
}

// The ways a dialog closes besides its OK: its button `button` (Cancel, or
// OK where there is no other), the close box, and Esc pressed in the
// control `keyControl`, as the main loop routes it.
struct ClosingWay {
  const char* what;
  std::function<void(HWND dialog)> close;
};
inline std::vector<ClosingWay> WaysToClose(const char* buttonName, int button, int keyControl) {
  return {
      {buttonName, [button](HWND dialog) { Press(dialog, button); }},
      {"close box", [](HWND dialog) { SendMessageA(dialog, WM_CLOSE, 0, 0); }},
      {"Esc", [keyControl](HWND dialog) { EXPECT_TRUE(RouteKey(GetDlgItem(dialog, keyControl), VK_ESCAPE)); }},
  };
}

class DialogFixture : public MainWindowFixture {
 protected:
  void SetUp() override;

  // Runs `open` and returns the one new window with that caption.
  HWND OpenDialog(const std::function<void()>& open, const char* caption);
  HWND OpenItemEditor();   // command 37836
  HWND OpenTitleEditor();  // command 37837
  HWND OpenAboutBox();     // command 52
  // Clicks `row` of the item editor's list, then "ファイル".
  HWND OpenPairEditor(HWND itemEditor, int row);

  // Items "A", "B", ... (or "item0" ... past 26), each with `pairs` pairs
  // "<name>-old<j>" / "<name>-new<j>".
  void PutItems(int count, int pairs) {
    for (int i = 0; i < count; ++i) {
      ExchangeItem& item = model_.exchangeTable.items[i];
      const std::string name = count <= 26 ? std::string(1, static_cast<char>('A' + i)) : "item" + std::to_string(i);
      item.name.Store(name);
      for (int j = 0; j < pairs; ++j) {
        item.oldNames[j].Store(name + "-old" + std::to_string(j));
        item.newNames[j].Store(name + "-new" + std::to_string(j));
      }
    }
  }

  static Pairs OwnPairs(const std::string& name, int count) {
    Pairs pairs;
    for (int j = 0; j < count; ++j) pairs.emplace_back(name + "-old" + std::to_string(j), name + "-new" + std::to_string(j));
    return pairs;
  }

  // Every place up to the last name, empty ones included.
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    for (int place = 0; place < kMaxItems; ++place) names.push_back(model_.exchangeTable.items[place].name.Str());
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
  }

  Pairs StoredPairs(int place) {
    const ExchangeItem& item = model_.exchangeTable.items[place];
    Pairs pairs;
    for (int j = 0; j < CountUsedPairs(item); ++j) pairs.emplace_back(item.oldNames[j].Str(), item.newNames[j].Str());
    return pairs;
  }

  // Name and all 200 texts empty.
  bool PlaceIsEmpty(int place) {
    const ExchangeItem& item = model_.exchangeTable.items[place];
    if (!item.name.Empty()) return false;
    for (int j = 0; j < kMaxPairs; ++j)
      if (!item.oldNames[j].Empty() || !item.newNames[j].Empty()) return false;
    return true;
  }
};

inline void DialogFixture::SetUp() {
  MainWindowFixture::SetUp();
  OpenMainWindow();
}

inline HWND DialogFixture::OpenDialog(const std::function<void()>& open, const char* caption) {
  const std::vector<HWND> before = WindowsWithCaption(caption);
  open();
  std::vector<HWND> added;
  for (HWND window : WindowsWithCaption(caption))
    if (std::find(before.begin(), before.end(), window) == before.end()) added.push_back(window);
  EXPECT_EQ(added.size(), 1u) << caption;
  return added.empty() ? nullptr : added.front();
}

inline HWND DialogFixture::OpenItemEditor() {
  return OpenDialog([this] { harness::SendCommand(window_, IDM_EDIT_EXCHANGE); }, "交換項目の編集");
}
inline HWND DialogFixture::OpenTitleEditor() {
  return OpenDialog([this] { harness::SendCommand(window_, IDM_EDIT_TITLE); }, "タイトルの編集");
}
inline HWND DialogFixture::OpenAboutBox() {
  return OpenDialog([this] { harness::SendCommand(window_, IDM_ABOUT); }, "バージョン情報");
}
inline HWND DialogFixture::OpenPairEditor(HWND itemEditor, int row) {
  ClickRow(itemEditor, row);
  return OpenDialog([itemEditor] { Press(itemEditor, IDC_ITEM_FILES); }, "ファイル交換の編集");
}

