// The main window: class, placement, controls, menu, start-up and exit.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/core/folder_memory.h"
#include "authoring/win32/main_window.h"
#include "common/file_bytes.h"
#include "tests/authoring_win32/main_window_fixture.h"

namespace {
using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, ClassHasTheStylesIconCursorBrushAndMenu) {
  OpenMainWindow();
  WNDCLASSEXA info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "Main Window", &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT));
  EXPECT_NE(info.hIcon, nullptr);
  EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(info.hbrBackground, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(info.lpszMenuName, MAKEINTRESOURCEA(1));
  EXPECT_EQ(info.cbClsExtra, 0);
  EXPECT_EQ(info.cbWndExtra, 0);

  char className[64] = {};
  GetClassNameA(window_, className, sizeof className);
  EXPECT_STREQ(className, "Main Window");
  EXPECT_EQ(harness::WindowText(window_), "SetTarvelmond Ver1.00");
  const LONG style = GetWindowLongA(window_, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD),
            WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);
  EXPECT_EQ(GetParent(window_), nullptr);
}

// The icon resource carries both sizes, drawn for each.
TEST_F(MainWindowTest, IconResourceHoldsThirtyTwoAndSixteenPixelImages) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
  ASSERT_NE(group, nullptr);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  const int count = bytes[4] | bytes[5] << 8;
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) widths.push_back(bytes[6 + 14 * i]);
  EXPECT_EQ(widths, (std::vector<int>{32, 16}));
}

TEST_F(MainWindowTest, ManifestAsksForCommonControlsSixAsInvoker) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                             SizeofResource(module, found));
  for (const char* part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "level=\"asInvoker\"",
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST_F(MainWindowTest, VersionResourceNamesTheProgram) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));
  char* text = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\041104B0\\FileDescription",
                             reinterpret_cast<void**>(&text), &length));
  EXPECT_STREQ(text, "SetTarvelmond Ver1.00");
}

TEST_F(MainWindowTest, FileListIsAReportWithFourColumns) {
  OpenMainWindow();
  HWND list = List();
  ASSERT_NE(list, nullptr);
  char className[64] = {};
  GetClassNameA(list, className, sizeof className);
  EXPECT_STREQ(className, "SysListView32");
  EXPECT_EQ(GetParent(list), window_);
  const LONG style = GetWindowLongA(list, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | LVS_TYPEMASK | LVS_SINGLESEL), WS_CHILD | WS_VISIBLE | LVS_REPORT);
  EXPECT_TRUE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  const LRESULT extended = SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_EQ(extended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
  EXPECT_EQ(harness::WindowText(list), "");
  RECT rect;
  GetWindowRect(list, &rect);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(GetDlgCtrlID(list), 300);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 600);
  EXPECT_EQ(rect.bottom - rect.top, 340);

  struct Column {
    const char* header;
    int width;
    int format;
  };
  const Column expected[] = {
      {"FileName", 180, LVCFMT_LEFT}, {"Folder", 200, LVCFMT_LEFT}, {"File Size", 80, LVCFMT_RIGHT}, {"Date Time", 120, LVCFMT_LEFT}};
  for (int i = 0; i < 4; ++i) {
    char header[64] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = header;
    column.cchTextMax = sizeof header;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column))) << i;
    EXPECT_STREQ(header, expected[i].header);
    EXPECT_EQ(column.cx, expected[i].width) << i;
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, expected[i].format) << i;
  }
  EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 4, reinterpret_cast<LPARAM>(&expected)));
}

TEST_F(MainWindowTest, StatusBarHasOnePartToTheRightEdge) {
  OpenMainWindow();
  HWND status = StatusBar();
  ASSERT_NE(status, nullptr);
  char className[64] = {};
  GetClassNameA(status, className, sizeof className);
  EXPECT_STREQ(className, STATUSCLASSNAMEA);
  EXPECT_EQ(GetParent(status), window_);
  EXPECT_EQ(GetDlgCtrlID(status), 1);
  const DWORD style = GetWindowLongA(status, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM));
  int edges[4] = {};
  EXPECT_EQ(SendMessageA(status, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 1);
  EXPECT_EQ(edges[0], -1);
  EXPECT_EQ(harness::StatusBarText(status), "");
}

// Every item of the four drop-down menus, read back from the real menu.
TEST_F(MainWindowTest, MenuHoldsEveryCommandWithItsText) {
  OpenMainWindow();
  struct Item {
    int id;  // 0: separator
    const char* text;
  };
  struct Popup {
    const char* text;
    std::vector<Item> items;
  };
  const std::vector<Popup> expected = {
      {"ﾌｧｲﾙ(&F)",
       {{37826, "新規作成(&N)"}, {37827, "開く(&O)"}, {22, "上書き保存(&S)"}, {37828, "名前を付けて保存(&A)"},
        {0, ""}, {29, "終了(&X)"}}},
      {"編集(&E)",
       {{37829, "ファイル追加(&A)"}, {37830, "フォルダ単位の追加(&F)"}, {37831, "ファイル削除(&D)"}, {0, ""},
        {37836, "ファイル交換の編集(&S)"}, {37837, "タイトル編集(&E)"},
        {37838, "旧版フォルダ(&O)"}}},
      {"作成(&C)",
       {{37833, "ALL作成(&A)"}, {0, ""}, {37832, "テキスト作成(&I)"}, {37834, "圧縮(&L)"},
        {37835, "自動起動設定(&S)"}}},
      {"ﾍﾙﾌﾟ(&H)", {{51, "ﾍﾙﾌﾟ(&L)"}, {0, ""}, {52, "ﾊﾞｰｼﾞｮﾝ情報(&V)"}}},
  };
  HMENU menu = GetMenu(window_);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(expected.size()));
  for (int p = 0; p < GetMenuItemCount(menu); ++p) {
    char text[128] = {};
    GetMenuStringA(menu, p, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), expected[p].text) << "menu " << p;
    HMENU popup = GetSubMenu(menu, p);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(expected[p].items.size())) << "menu " << p;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      const Item& want = expected[p].items[i];
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
      ASSERT_TRUE(GetMenuItemInfoA(popup, i, TRUE, &info));
      if (want.id == 0) {
        EXPECT_TRUE(info.fType & MFT_SEPARATOR) << p << "/" << i;
        continue;
      }
      char itemText[128] = {};
      GetMenuStringA(popup, i, itemText, sizeof itemText, MF_BYPOSITION);
      EXPECT_EQ(std::string(itemText), want.text) << p << "/" << i;
      EXPECT_EQ(info.wID, static_cast<UINT>(want.id)) << want.text;
      EXPECT_EQ(info.fState & (MFS_GRAYED | MFS_CHECKED), 0u) << want.text;
    }
  }
}

// The last project comes back through the folder-memory file before the
// window is first shown.
TEST_F(MainWindowTest, RestoredProjectIsListedAndItsPathShown) {
  const std::string project = start_.File("last.ini");
  start_.Write("last.ini", "2\r\na.dll C:\\New 512 1999/01/02 03:04 \r\nb.txt D:\\x 7 2001/09/30 07:05 \r\n"
                           "TIT=T\r\nCM1=\r\nCM2=\r\nCRA=K\r\nNAM=Item\r\nMOT=a.dll\r\nNEW=a.dll\r\nFEND\r\nNEND\r\n");
  const auto memory = std::make_unique<AuthoringModel>();  // of an earlier run
  memory->lastUsedFolder.Store("C:\\Data");
  memory->projectPath.Store(project);
  const std::array<char, kFolderMemorySize> image = MakeFolderMemoryImage(*memory);
  start_.Write(kFolderMemoryFileName, std::string(image.data(), image.size()));

  OpenMainWindow();
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"a.dll", "C:\\New", "512", "1999/01/02 03:04"},
                                                           {"b.txt", "D:\\x", "7", "2001/09/30 07:05"}}));
  EXPECT_EQ(harness::StatusBarText(StatusBar()), project);
  EXPECT_EQ(model_.titleBlock.title.Str(), "T");
  EXPECT_EQ(model_.exchangeTable.items[0].name.Str(), "Item");
  EXPECT_EQ(model_.lastUsedFolder.Str(), "C:\\Data");
  EXPECT_EQ(model_.startFolder.Str(), start_.Path());
  EXPECT_TRUE(watcher_.Shown().empty());
}

// A stale path shows the file error during start-up; the window still comes.
TEST_F(MainWindowTest, RestoredProjectThatIsGoneShowsTheFileErrorAndAnEmptyList) {
  const auto memory = std::make_unique<AuthoringModel>();  // of an earlier run
  memory->projectPath.Store(start_.File("gone.ini"));
  const std::array<char, kFolderMemorySize> image = MakeFolderMemoryImage(*memory);
  start_.Write(kFolderMemoryFileName, std::string(image.data(), image.size()));
  watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);

  OpenMainWindow();
  EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{"ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません"}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(model_.projectPath.Str(), start_.File("gone.ini"));
}

// A project path of 100 bytes or more is shown whole.
TEST_F(MainWindowTest, LongProjectPathIsShownWhole) {
  OpenMainWindow();
  const std::string path = "C:\\" + std::string(240, 'p') + ".ini";
  model_.projectPath.Store(path);
  ShowProjectPath(Parts());
  EXPECT_EQ(harness::StatusBarText(StatusBar()), path);
}

// Exit: the save question only for a model with content; the folder memory
// is written unless the author cancels.
TEST_F(MainWindowTest, ExitWithAnEmptyModelClosesAtOnceAndWritesTheFolderMemory) {
  OpenMainWindow();
  model_.titleBlock.title.Store("only a title");  // not content
  harness::SendCommand(window_, IDM_EXIT);
  EXPECT_FALSE(IsWindow(window_));
  WPARAM code = 1;
  EXPECT_TRUE(TakeQuitMessage(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(watcher_.Shown().empty());
  const std::string memory = start_.Read(kFolderMemoryFileName);
  ASSERT_EQ(memory.size(), 512u);
  EXPECT_EQ(memory.substr(0, start_.Path().size() + 1), start_.Path() + '\0');  // last-used folder
  EXPECT_EQ(memory.substr(256), std::string(256, '\0'));                        // no project
}

TEST_F(MainWindowTest, ExitYesWithoutProjectPathOpensTheSaveDialogAndCancellingKeepsTheWindow) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  watcher_.ExpectMessageBox("終了", IDYES);
  watcher_.ExpectFileDialog("タイマーデーターの書込", nullptr);
  harness::SendCommand(window_, IDM_EXIT);

  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "ファイルを保存しますか？");
  EXPECT_EQ(shown[0].buttons, static_cast<UINT>(MB_YESNOCANCEL));
  EXPECT_EQ(shown[0].icon, 0u);
  EXPECT_EQ(shown[1].kind, harness::WindowKind::kFileDialog);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_FALSE(TakeQuitMessage());
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(GetFileAttributesA(start_.File(kFolderMemoryFileName).c_str()), INVALID_FILE_ATTRIBUTES);
}

// "Yes" whose save did not happen stops the exit: the window, the rows and
// the project path stay, the folder memory is not written, and the author
// can then save elsewhere and leave.
TEST_F(MainWindowTest, ExitYesWhoseSaveFailedKeepsTheWindowAndTheRows) {
  const std::string tooLongFolder = start_.File(std::string(200, 'f'));
  const std::string tooLongForIni = tooLongFolder + "\\" + std::string(253 - tooLongFolder.size() - 1, 'n');
  const struct {
    const char* why;
    std::string projectPath;
    const char* chosenInSaveDialog;  // when the path is empty
  } cases[] = {
      {"read-only file", start_.File("表.ini"), nullptr},
      {"drive that is gone", "k:\\ソフト\\p.ini", nullptr},
      {"name too long for .ini", "", tooLongForIni.c_str()},
  };
  start_.Write("表.ini", "kept\r\n");
  start_.MakeReadOnly("表.ini");
  ASSERT_TRUE(CreateDirectoryA(tooLongFolder.c_str(), nullptr));
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    watcher_.Clear();
    model_.projectPath.Store(c.projectPath);
    watcher_.ExpectMessageBox("終了", IDYES);
    if (c.projectPath.empty()) watcher_.ExpectFileDialog("タイマーデーターの書込", c.chosenInSaveDialog);
    watcher_.ExpectMessageBox("ﾌｧｲﾙｴﾗｰ", IDOK);
    harness::SendCommand(window_, IDM_EXIT);

    EXPECT_EQ(Captions(watcher_.Shown()).back(), "ﾌｧｲﾙｴﾗｰ|ﾌｧｲﾙが開けません");
    EXPECT_EQ(watcher_.ExpectNothingElse(), "");
    ASSERT_TRUE(IsWindow(window_));
    EXPECT_FALSE(TakeQuitMessage());
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"a.dll", "C:\\New", "512", "1999/01/02 03:04"}}));
    EXPECT_EQ(GetFileAttributesA(start_.File(kFolderMemoryFileName).c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(start_.Read("表.ini"), "kept\r\n");
  EXPECT_EQ(GetFileAttributesA(tooLongForIni.c_str()), INVALID_FILE_ATTRIBUTES);
  RemoveDirectoryA(tooLongFolder.c_str());

  watcher_.Clear();
  model_.projectPath.Clear();
  watcher_.ExpectMessageBox("終了", IDYES);
  watcher_.ExpectFileDialog("タイマーデーターの書込", start_.File("elsewhere.ini").c_str());
  harness::SendCommand(window_, IDM_EXIT);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(start_.Read("elsewhere.ini").substr(0, 3), "1\r\n");
  EXPECT_EQ(start_.Read(kFolderMemoryFileName).size(), 512u);
}

TEST_F(MainWindowTest, ExitYesWithProjectPathSavesWithoutADialog) {
  OpenMainWindow();
  model_.exchangeTable.items[0].name.Store("Item");
  model_.projectPath.Store(start_.File("p.ini"));
  watcher_.ExpectMessageBox("終了", IDYES);
  harness::SendCommand(window_, IDM_EXIT);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(start_.Read("p.ini"), "0\r\nTIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\nNAM=Item\r\nNEND\r\n");
  EXPECT_EQ(start_.Read(kFolderMemoryFileName).substr(256, 256),
            (start_.File("p.ini") + std::string(256, '\0')).substr(0, 256));
}

TEST_F(MainWindowTest, ExitNoClosesWithoutSaving) {
  OpenMainWindow();
  model_.exchangeTable.items[0].newNames[0].Store("new.dll");
  model_.projectPath.Store(start_.File("p.ini"));
  watcher_.ExpectMessageBox("終了", IDNO);
  harness::SendCommand(window_, IDM_EXIT);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(GetFileAttributesA(start_.File("p.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(start_.Read(kFolderMemoryFileName).size(), 512u);
}

TEST_F(MainWindowTest, ExitCancelKeepsTheWindowAndWritesNothing) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  watcher_.ExpectMessageBox("終了", IDCANCEL);
  harness::SendCommand(window_, IDM_EXIT);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_FALSE(TakeQuitMessage());
  EXPECT_EQ(GetFileAttributesA(start_.File(kFolderMemoryFileName).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Rows().size(), 1u);
}

// The close button takes the same way, and the message loop ends with 0.
TEST_F(MainWindowTest, CloseMessageEndsTheMessageLoopWithCodeZero) {
  OpenMainWindow();
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(RunMessageLoop(*session_), 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(start_.Read(kFolderMemoryFileName).size(), 512u);
}

// The folder memory goes into the start folder even after a file dialog
// moved the current folder.
TEST_F(MainWindowTest, ExitWritesTheFolderMemoryIntoTheStartFolder) {
  OpenMainWindow();
  TestFolder elsewhere;
  ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));
  harness::SendCommand(window_, IDM_EXIT);
  EXPECT_EQ(start_.Read(kFolderMemoryFileName).size(), 512u);
  EXPECT_EQ(GetFileAttributesA(elsewhere.File(kFolderMemoryFileName).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(MainWindowTest, UnknownCommandDoesNothing) {
  OpenMainWindow();
  AddRow("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  EXPECT_EQ(harness::SendCommand(window_, 12345), 0);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_TRUE(watcher_.Shown().empty());
}

struct OwnedDialogs {
  HWND owner;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedDialog(HWND candidate, LPARAM data) {
  OwnedDialogs* dialogs = reinterpret_cast<OwnedDialogs*>(data);
  char className[16] = {};
  GetClassNameA(candidate, className, sizeof className);
  if (GetWindow(candidate, GW_OWNER) == dialogs->owner && std::string(className) == "#32770" &&
      IsWindowVisible(candidate))
    dialogs->found.push_back(candidate);
  return TRUE;
}

// The dialog commands open their modeless dialog owned by the main window.
TEST_F(MainWindowTest, DialogCommandsOpenAnOwnedModelessDialog) {
  OpenMainWindow();
  for (int command : {IDM_EDIT_EXCHANGE, IDM_EDIT_TITLE, IDM_ABOUT}) {
    SCOPED_TRACE(command);
    OwnedDialogs dialogs{window_, {}};
    harness::SendCommand(window_, command);
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedDialog, reinterpret_cast<LPARAM>(&dialogs));
    ASSERT_EQ(dialogs.found.size(), 1u);
    // The caption carries the context-help button.
    EXPECT_NE(GetWindowLongA(dialogs.found[0], GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
    DestroyWindow(dialogs.found[0]);
  }
  EXPECT_TRUE(watcher_.Shown().empty());
}

// Everything of a run lives in the session the window was made with: two
// windows on two sessions share no model, no rows and no open dialogs.
TEST_F(MainWindowTest, EachWindowWorksOnlyOnTheSessionItWasMadeWith) {
  OpenMainWindow();
  const auto other = std::make_unique<AuthoringSession>();
  HWND second = CreateMainWindow(GetModuleHandleA(nullptr), *other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(PartsOfMainWindow(second).session, other.get());
  EXPECT_EQ(Parts().session, session_.get());
  EXPECT_EQ(PartsOfMainWindow(GetDlgItem(second, IDC_FILE_LIST)).session, nullptr) << "the list is no main window";

  model_.titleBlock.title.Store("first");
  other->model.titleBlock.title.Store("second");
  harness::SendCommand(second, IDM_EDIT_TITLE);
  HWND editor = nullptr;
  for (HWND window = GetWindow(second, GW_HWNDFIRST); window; window = GetWindow(window, GW_HWNDNEXT))
    if (GetWindow(window, GW_OWNER) == second && harness::WindowText(window) == "タイトルの編集") editor = window;
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(harness::DialogItemText(editor, IDC_TITLE_TEXT), "second");
  MSG key{GetDlgItem(editor, IDC_TITLE_TEXT), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  EXPECT_FALSE(session_->dialogs.Route(key)) << "the first window's loop knows nothing of it";
  EXPECT_TRUE(other->dialogs.Route(key));
  SetDlgItemTextA(editor, IDC_TITLE_TEXT, "typed");
  harness::SendCommand(editor, IDC_DIALOG_OK);
  EXPECT_EQ(other->model.titleBlock.title.Str(), "typed");
  EXPECT_EQ(model_.titleBlock.title.Str(), "first");

  AddRow("a.dll", "C:\\New", "1", "2000/01/01 00:00");
  EXPECT_EQ(harness::ListViewRowCount(PartsOfMainWindow(second).list), 0);
  DestroyWindow(second);
  TakeQuitMessage();
  EXPECT_EQ(PartsOfMainWindow(second).session, nullptr);
  EXPECT_EQ(Parts().session, session_.get());
  EXPECT_TRUE(watcher_.Shown().empty());
}

TEST_F(MainWindowTest, HelpWithoutItsPageSaysSo) {
  OpenMainWindow();
  watcher_.ExpectMessageBox("ﾍﾙﾌﾟ", IDOK);
  harness::SendCommand(window_, IDM_HELP);
  const std::vector<harness::ShownWindow> shown = watcher_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "ﾍﾙﾌﾟﾌｧｲﾙ SetTarvelmond.html が見つかりません。");
  EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING));
}

// Placement depends on the screen; the test command runs this suite on a
// 1024x768 and on a 640x480 screen.
TEST(MainWindowPlacement, CentredWithTruncatingDivision) {
  HDC screen = GetDC(nullptr);
  const int width = GetDeviceCaps(screen, HORZRES);
  const int height = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  struct Case {
    int width, height, left, top;
  };
  const Case cases[] = {{640, 480, 20, 40}, {1024, 768, 212, 184}};
  const Case* expected = nullptr;
  for (const Case& c : cases)
    if (c.width == width && c.height == height) expected = &c;
  ASSERT_NE(expected, nullptr) << "screen " << width << "x" << height << " is none of the test screens";

  TestFolder start;
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  SetCurrentDirectoryA(start.Path().c_str());
  const auto session = std::make_unique<AuthoringSession>();
  ASSERT_TRUE(EnsureMainWindowClass());
  HWND window = CreateMainWindow(GetModuleHandleA(nullptr), *session);
  ASSERT_NE(window, nullptr);
  RECT rect;
  GetWindowRect(window, &rect);
  DestroyWindow(window);
  MSG quit;
  PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(rect.left, expected->left);
  EXPECT_EQ(rect.top, expected->top);
  EXPECT_EQ(rect.right - rect.left, 600);
  EXPECT_EQ(rect.bottom - rect.top, 400);
}
}  // namespace
