// Bulk fills and clears of every list of the authoring tool run with the
// list's redraw off (one pause, one repaint), and the operations that can
// take long show the wait cursor and put the previous one back.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/core/folder_memory.h"
#include "authoring/win32/resources/resource_ids.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/wait_cursor.h"
#include "tests/authoring_win32/dialog_fixture.h"

namespace {

// Names whose code page 932 trail byte is "\" (0x5C).
const char* const kNames[] = {"表.txt", "ソフト.dll", "能力.dat", "予定.cfg"};

std::string ProjectOf(const char* const* names, int count) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) text += std::string(names[i]) + " C:\\表 12 2001/09/30 07:05 \r\n";
  return text + "TIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\n";
}

HCURSOR Arrow() { return LoadCursorA(nullptr, IDC_ARROW); }
HCURSOR Hourglass() { return LoadCursorA(nullptr, IDC_WAIT); }

class ListFillTest : public MainWindowFixture {
 public:
  // The fixture's parts for the tables below.
  using MainWindowFixture::AddRow;
  using MainWindowFixture::List;
  using MainWindowFixture::OpenMainWindow;
  using MainWindowFixture::start_;
  using MainWindowFixture::watcher_;
  using MainWindowFixture::window_;
  using MainWindowFixture::model_;

  void Select(int row) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageA(List(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  }
  // The one new dialog with that caption, opened by `open`.
  HWND NewDialog(const char* caption, const std::function<void()>& open) {
    const std::vector<HWND> before = WindowsWithCaption(caption);
    open();
    for (HWND window : WindowsWithCaption(caption))
      if (std::find(before.begin(), before.end(), window) == before.end()) return window;
    return nullptr;
  }
  void PutNamedItems() {
    for (int i = 0; i < 4; ++i) {
      model_.exchangeTable.items[i].name.Store(kNames[i]);
      model_.exchangeTable.items[0].oldNames[i].Store(kNames[i]);
      model_.exchangeTable.items[0].newNames[i].Store(kNames[3 - i]);
    }
  }
};

struct BulkChange {
  const char* name;
  bool opensWindow;   // false: the main window is open before the change
  bool waitCursor;    // the change can take long
  int rowsAfter;
  void (*prepare)(ListFillTest&);
  HWND (*run)(ListFillTest&);  // the list it changed
};

void PrintTo(const BulkChange& change, std::ostream* out) { *out << change.name; }

class BulkChangeTest : public ListFillTest, public ::testing::WithParamInterface<BulkChange> {};

void AddFourRows(ListFillTest& t);

const BulkChange kBulkChanges[] = {
    {"StartUpReopensTheLastProject", true, true, 4,
     [](ListFillTest& t) {
       t.start_.Write("last.ini", ProjectOf(kNames, 4));
       const auto memory = std::make_unique<AuthoringModel>();  // of an earlier run
       memory->projectPath.Store(t.start_.File("last.ini"));
       const std::array<char, kFolderMemorySize> image = MakeFolderMemoryImage(*memory);
       t.start_.Write(kFolderMemoryFileName, std::string(image.data(), image.size()));
     },
     [](ListFillTest& t) {
       t.OpenMainWindow();
       return t.List();
     }},
    {"OpenReplacesTheRows", false, true, 3,
     [](ListFillTest& t) {
       t.start_.Write("other.ini", ProjectOf(kNames + 1, 3));
       t.AddRow("old.txt", "C:\\", "1", "2001/09/30 07:05");
     },
     [](ListFillTest& t) {
       t.watcher_.ExpectFileDialog("タイマーデーターの読込", t.start_.File("other.ini").c_str());
       harness::SendCommand(t.window_, IDM_OPEN_PROJECT);
       return t.List();
     }},
    {"NewEmptiesTheList", false, false, 0, AddFourRows,
     [](ListFillTest& t) {
       harness::SendCommand(t.window_, IDM_NEW_PROJECT);
       return t.List();
     }},
    {"AddFolderAppendsItsEntries", false, true, 4,
     [](ListFillTest& t) {
       t.start_.MakeFolder("New");
       for (const char* name : kNames) t.start_.Write(std::string("New\\") + name, "x");
     },
     [](ListFillTest& t) {
       t.watcher_.ExpectFolderDialog(nullptr, t.start_.File("New").c_str());
       harness::SendCommand(t.window_, IDM_ADD_FOLDER);
       return t.List();
     }},
    {"DeleteRemovesEverySelectedRow", false, false, 2, AddFourRows,
     [](ListFillTest& t) {
       t.Select(0);
       t.Select(2);
       harness::SendCommand(t.window_, IDM_DELETE_FILES);
       return t.List();
     }},
    {"ItemEditorFillsTheNames", false, false, 4, [](ListFillTest& t) { t.PutNamedItems(); },
     [](ListFillTest& t) {
       HWND editor = t.NewDialog("交換項目の編集", [&t] { harness::SendCommand(t.window_, IDM_EDIT_EXCHANGE); });
       return DialogList(editor);
     }},
    {"PairEditorFillsThePairs", false, false, 4, [](ListFillTest& t) { t.PutNamedItems(); },
     [](ListFillTest& t) {
       HWND items = t.NewDialog("交換項目の編集", [&t] { harness::SendCommand(t.window_, IDM_EDIT_EXCHANGE); });
       ClickRow(items, 0);
       HWND pairs = t.NewDialog("ファイル交換の編集", [items] { Press(items, IDC_ITEM_FILES); });
       return DialogList(pairs);
     }},
};

void AddFourRows(ListFillTest& t) {
  for (const char* name : kNames) t.AddRow(name, "C:\\表", "12", "2001/09/30 07:05");
}

TEST_P(BulkChangeTest, RowsChangeUnderOneRedrawPause) {
  const BulkChange& change = GetParam();
  if (!change.opensWindow) OpenMainWindow();
  change.prepare(*this);
  SetCursor(Arrow());
  HWND list;
  {
    harness::ListViewMessageLog log;
    list = change.run(*this);
    ASSERT_TRUE(list);
    EXPECT_EQ(log.BulkChangeFault(list), "");
    if (change.waitCursor) {
      EXPECT_TRUE(log.CursorAtEveryRowChange(list, Hourglass()));
    }
  }
  EXPECT_EQ(GetCursor(), Arrow());
  EXPECT_EQ(harness::ListViewRowCount(list), change.rowsAfter);
  // The list was drawn before the change: it is due for its one repaint.
  if (!change.opensWindow && list == List()) {
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryList, BulkChangeTest, ::testing::ValuesIn(kBulkChanges),
                         [](const ::testing::TestParamInfo<BulkChange>& info) { return std::string(info.param.name); });

// The long operations that end in a message box: the box comes up over the
// wait cursor, and the previous cursor is back once the command returns,
// whether it succeeded or failed.
HCURSOR g_cursorAtBox = nullptr;  // at the last dialog made: the closing box
LRESULT CALLBACK NoteCursorAtBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    char name[16] = {};
    GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
    if (std::string(name) == "#32770") g_cursorAtBox = GetCursor();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

using WaitCursorTest = ListFillTest;

TEST_F(WaitCursorTest, LongCommandsShowItUntilTheirLastBoxAndRestoreTheCursor) {
  const struct {
    const char* what;
    int command;
    const char* caption;  // the box the command ends with
    void (*prepare)(WaitCursorTest&);
  } cases[] = {
      {"build text", IDM_BUILD_TEXT, "Text作成", [](WaitCursorTest&) {}},
      {"save without a path", IDM_SAVE_PROJECT, "ﾌｧｲﾙｴﾗｰ", [](WaitCursorTest& t) { t.model_.projectPath.Clear(); }},
      {"open that fails", IDM_OPEN_PROJECT, "ﾌｧｲﾙｴﾗｰ",
       [](WaitCursorTest& t) {
         t.watcher_.ExpectFileDialog("タイマーデーターの読込", t.start_.File("予定.ini").c_str());
       }},
  };
  OpenMainWindow();
  model_.titleBlock.title.Store("表");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare(*this);
    watcher_.ExpectMessageBox(c.caption, IDOK);
    SetCursor(Arrow());
    g_cursorAtBox = nullptr;
    HHOOK hook = SetWindowsHookExA(WH_CBT, NoteCursorAtBox, nullptr, GetCurrentThreadId());
    harness::SendCommand(window_, c.command);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_cursorAtBox, Hourglass());
    EXPECT_EQ(GetCursor(), Arrow());
  }
  EXPECT_EQ(watcher_.PendingExpectations(), 0);
}

TEST(WaitCursor, NestsAndRestoresOnAnException) {
  SetCursor(Arrow());
  try {
    WaitCursor outer;
    {
      WaitCursor inner;
      EXPECT_EQ(GetCursor(), Hourglass());
    }
    EXPECT_EQ(GetCursor(), Hourglass());
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(GetCursor(), Arrow());
}

// A clear inside a fill leaves the redraw to the fill: one pause, and the
// redraw comes back on even when the fill ends by an exception.
TEST(ListViewRedrawPause, InnerPausesLeaveTheRedrawToTheOutermost) {
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(list);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  harness::ListViewMessageLog log;
  try {
    ListViewRedrawPause fill(list);
    {
      ListViewRedrawPause clear(list);
      SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    }
    for (int row = 0; row < 3; ++row) InsertListViewRow(list, row, kNames[row]);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(log.BulkChangeFault(list), "");
  EXPECT_EQ(log.RowChanges(list), 4);
  EXPECT_EQ(harness::ListViewCell(list, 1, 0), kNames[1]);
  DestroyWindow(list);
}

}  // namespace
