// The dialogs' templates as the program loads them: captions, control
// texts (byte for byte) and the styles that change behaviour.
#include <windows.h>

#include <gtest/gtest.h>

#include "applier/win32/dialogs.h"
#include "applier/resources/resource_ids.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

namespace {

struct ControlText {
  int id;
  const char* text;
};

void ExpectTexts(HWND dialog, const char* caption, std::initializer_list<ControlText> controls) {
  EXPECT_EQ(harness::WindowText(dialog), caption);
  for (const ControlText& control : controls) {
    ASSERT_TRUE(GetDlgItem(dialog, control.id)) << control.id;
    EXPECT_EQ(harness::DialogItemText(dialog, control.id), control.text) << control.id;
  }
}

HWND Open(int resource, DLGPROC procedure) {
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), nullptr, procedure, 0);
}

}  // namespace

TEST(DialogResources, ItemChoice) {
  LoadDescription("NAM=A\r\nNEND\r\n");
  HWND dialog = Open(IDD_ITEM_CHOICE, ItemChoiceDialogProc);
  ASSERT_TRUE(dialog);
  ExpectTexts(dialog, "Tarvelmond Dialog",
              {{IDC_ITEM_APPLY, "Ｔａｒｖｅｌｍｏｎｄ"},
               {IDC_ITEM_QUIT, "終了（キャンセル）"},
               {IDC_ITEM_HINT1, "ファイルを書き換えする場合は"},
               {IDC_ITEM_HINT2, "コンボＢＯＸから項目を選んで"},
               {IDC_ITEM_HINT3, "「Ｔａｒｖｅｌｍｏｎｄ」のボタンを押す"},
               {IDC_ITEM_HINT4, "元ファイルを自動検索し書換する"},
               {IDC_ITEM_HINT5, "ファイルを書き換えしない場合は"},
               {IDC_ITEM_HINT6, "「終了(ｷｬﾝｾﾙ)」のボタンを押す"},
               {IDC_ITEM_PROGRAM_NAME, "Tarvelmond"},
               {IDC_ITEM_FACE_FRAME, ""},
               {IDC_ITEM_BUTTON_FRAME, ""},
               {IDC_ITEM_CREDIT, "(C)開発班"}});
  const LONG combo = GetWindowLongA(GetDlgItem(dialog, IDC_ITEM_COMBO), GWL_STYLE);
  EXPECT_EQ(combo & 3, CBS_DROPDOWN);
  EXPECT_TRUE(combo & CBS_SORT);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ITEM_PROGRAM_NAME)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_ITEM_CREDIT)));
  EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU);
  DestroyWindow(dialog);
  DrainQuitMessage();
}

TEST(DialogResources, SearchNotice) {
  HWND notice = Open(IDD_SEARCH_NOTICE, SearchNoticeProc);
  ASSERT_TRUE(notice);
  ExpectTexts(notice, "ファイル検索中",
              {{IDC_NOTICE_LINE1, "ファイル検索中です。"}, {IDC_NOTICE_LINE2, "しばらくお待ち下さい。"}});
  EXPECT_TRUE(GetWindowLongA(notice, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  DestroyWindow(notice);
}

TEST(DialogResources, Results) {
  LoadDescription("NAM=A\r\nNEND\r\n");
  HWND dialog = Open(IDD_RESULTS, ResultsDialogProc);
  ASSERT_TRUE(dialog);
  ExpectTexts(dialog, "Tarvelmond Dialog",
              {{IDC_RESULTS_TRANSFER, "全交換開始"},
               {IDC_RESULTS_CAPTION, "自動で検索した結果"},
               {IDC_RESULTS_PROGRAM_NAME, "Tarvelmond"},
               {IDC_RESULTS_FACE_FRAME, ""},
               {IDC_RESULTS_CREDIT, "(C)開発班"},
               {IDC_RESULTS_CANCEL, "キャンセル"},
               {IDC_RESULTS_CORRECT_HINT, "選んで修正のボタン"},
               {IDC_RESULTS_CORRECT, "パス名の修正"},
               {IDC_RESULTS_TRANSFER_HINT, "全部交換するボタン"}});
  DestroyWindow(dialog);
  DrainQuitMessage();
}

// The templates themselves, read from the resource: every control in the
// order of its template with identifier, class, text, styles and place in
// dialog units; the dialog's own size, styles, caption and font.
namespace {

struct TemplateItem {
  int id;
  std::string className;  // upper case
  std::string text;       // code page 932
  DWORD style;
  DWORD exStyle;
  int x, y, cx, cy;
};

struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  int cx = 0, cy = 0;
  std::string caption, face;
  int pointSize = 0;
  std::vector<TemplateItem> items;
};

std::string Cp932(const WCHAR* text) {
  char bytes[512] = {};
  WideCharToMultiByte(932, 0, text, -1, bytes, sizeof bytes - 1, nullptr, nullptr);
  return bytes;
}

// A name or an ordinal (0xFFFF and a number); the position moves past it.
std::string NameOrOrdinal(const WORD*& at) {
  if (*at == 0xFFFF) {
    const WORD ordinal = at[1];
    at += 2;
    static const char* const kClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    return ordinal >= 0x80 && ordinal <= 0x85 ? kClasses[ordinal - 0x80] : "#" + std::to_string(ordinal);
  }
  std::string text = Cp932(reinterpret_cast<const WCHAR*>(at));
  while (*at) ++at;
  ++at;
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

DialogTemplate ReadTemplate(int resource) {
  DialogTemplate dialog;
  HRSRC found = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!found) return dialog;
  const auto* base = static_cast<const BYTE*>(LockResource(LoadResource(GetModuleHandleA(nullptr), found)));
  const WORD* at = reinterpret_cast<const WORD*>(base);
  if (at[0] != 1 || at[1] != 0xFFFF) return dialog;  // DIALOGEX only
  const DWORD* longs = reinterpret_cast<const DWORD*>(at + 2);
  dialog.exStyle = longs[1];
  dialog.style = longs[2];
  at = reinterpret_cast<const WORD*>(longs + 3);
  const int count = at[0];
  dialog.cx = static_cast<short>(at[3]);
  dialog.cy = static_cast<short>(at[4]);
  at += 5;
  NameOrOrdinal(at);  // menu
  NameOrOrdinal(at);  // class
  dialog.caption = NameOrOrdinal(at);
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = at[0];
    at += 3;  // size, weight, italic and character set
    dialog.face = NameOrOrdinal(at);
  }
  for (int i = 0; i < count; ++i) {
    at = reinterpret_cast<const WORD*>(base + ((reinterpret_cast<const BYTE*>(at) - base + 3) & ~3));
    longs = reinterpret_cast<const DWORD*>(at);
    TemplateItem item;
    item.exStyle = longs[1];
    item.style = longs[2];
    const short* place = reinterpret_cast<const short*>(longs + 3);
    item.x = place[0], item.y = place[1], item.cx = place[2], item.cy = place[3];
    item.id = static_cast<int>(*reinterpret_cast<const DWORD*>(place + 4));
    at = reinterpret_cast<const WORD*>(place + 6);
    item.className = Upper(NameOrOrdinal(at));
    item.text = NameOrOrdinal(at);
    at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + 2 + at[0]);  // creation data
    dialog.items.push_back(item);
  }
  return dialog;
}

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kDisabledLabel = kLabel | WS_DISABLED;
constexpr DWORD kFrame = WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME;
constexpr DWORD kEdges = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE;

void ExpectTemplate(int resource, DWORD style, DWORD exStyle, int cx, int cy, const char* caption,
                    const std::vector<TemplateItem>& expected) {
  const DialogTemplate dialog = ReadTemplate(resource);
  EXPECT_EQ(dialog.style & ~DS_SETFONT, style) << resource;
  EXPECT_EQ(dialog.exStyle, exStyle) << resource;
  EXPECT_EQ(dialog.cx, cx) << resource;
  EXPECT_EQ(dialog.cy, cy) << resource;
  EXPECT_EQ(dialog.caption, caption) << resource;
  EXPECT_EQ(dialog.pointSize, 9) << resource;
  EXPECT_EQ(dialog.face, "ＭＳ Ｐゴシック") << resource;
  ASSERT_EQ(dialog.items.size(), expected.size()) << resource;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TemplateItem& want = expected[i];
    const TemplateItem& got = dialog.items[i];
    EXPECT_EQ(got.id, want.id) << resource << " item " << i;
    EXPECT_EQ(got.className, want.className) << want.id;
    EXPECT_EQ(got.text, want.text) << want.id;
    EXPECT_EQ(got.style, want.style) << want.id;
    EXPECT_EQ(got.exStyle, want.exStyle) << want.id;
    EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
              (std::vector<int>{want.x, want.y, want.cx, want.cy}))
        << want.id;
  }
}

}  // namespace

TEST(DialogTemplates, ItemChoice) {
  // Button 102 leads the template: the first control with a tab stop gets the focus.
  ExpectTemplate(IDD_ITEM_CHOICE, kDialogStyle | DS_CENTER, 0, 195, 177, "Tarvelmond Dialog",
                 {{102, "BUTTON", "Ｔａｒｖｅｌｍｏｎｄ", kButton, 0, 112, 72, 72, 48},
                  {101, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT, 0, 8, 52, 180, 68},
                  {103, "BUTTON", "終了（キャンセル）", kButton, 0, 112, 124, 72, 16},
                  {104, "STATIC", "ファイルを書き換えする場合は", kLabel, 0, 8, 72, 100, 8},
                  {106, "STATIC", "コンボＢＯＸから項目を選んで", kLabel, 0, 8, 84, 100, 8},
                  {105, "STATIC", "「Ｔａｒｖｅｌｍｏｎｄ」のボタンを押す", kLabel, 0, 8, 96, 100, 8},
                  {107, "STATIC", "元ファイルを自動検索し書換する", kLabel, 0, 8, 108, 96, 8},
                  {108, "STATIC", "ファイルを書き換えしない場合は", kLabel, 0, 8, 120, 100, 8},
                  {109, "STATIC", "「終了(ｷｬﾝｾﾙ)」のボタンを押す", kLabel, 0, 8, 132, 100, 8},
                  {110, "STATIC", "Tarvelmond", kDisabledLabel, 0, 4, 168, 36, 8},
                  {111, "STATIC", "", kFrame, kEdges, 0, 16, 196, 152},
                  {112, "STATIC", "", kFrame, 0, 4, 144, 188, 20},
                  {113, "STATIC", "(C)開発班", kDisabledLabel, 0, 156, 168, 36, 8}});
}

TEST(DialogTemplates, SearchNotice) {
  ExpectTemplate(IDD_SEARCH_NOTICE, kDialogStyle | DS_CONTEXTHELP, WS_EX_CONTEXTHELP, 102, 54, "ファイル検索中",
                 {{101, "STATIC", "ファイル検索中です。", kLabel, 0, 16, 8, 64, 8},
                  {102, "STATIC", "しばらくお待ち下さい。", kLabel, 0, 16, 20, 64, 8}});
}

TEST(DialogTemplates, Results) {
  ExpectTemplate(IDD_RESULTS, kDialogStyle | DS_CENTER, 0, 450, 177, "Tarvelmond Dialog",
                 {{102, "BUTTON", "全交換開始", kButton, 0, 388, 148, 56, 15},
                  {104, "STATIC", "自動で検索した結果", kLabel, 0, 8, 21, 64, 10},
                  {110, "STATIC", "Tarvelmond", kDisabledLabel, 0, 4, 168, 36, 8},
                  {111, "STATIC", "", kFrame, kEdges, 0, 16, 450, 152},
                  {113, "STATIC", "(C)開発班", kDisabledLabel, 0, 412, 168, 36, 8},
                  {101, "BUTTON", "キャンセル", kButton, 0, 8, 148, 40, 15},
                  {103, "STATIC", "選んで修正のボタン", kLabel, 0, 136, 152, 60, 10},
                  {105, "BUTTON", "パス名の修正", kButton, 0, 200, 148, 56, 15},
                  {106, "STATIC", "全部交換するボタン", kLabel, 0, 324, 152, 60, 10}});
}

TEST(ProgramResources, IconManifestAndVersion) {
  HMODULE module = GetModuleHandleA(nullptr);
  EXPECT_TRUE(LoadIconA(module, MAKEINTRESOURCEA(IDI_APPLIER_ICON)));

  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_MANIFEST));
  ASSERT_TRUE(manifest);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  EXPECT_NE(text.find("level=\"highestAvailable\""), std::string::npos);
  EXPECT_NE(text.find("name=\"Tarvelmond\""), std::string::npos);

  HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_VERSION));
  ASSERT_TRUE(version);
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(module, version)));
  std::vector<BYTE> copy(block, block + SizeofResource(module, version));
  char* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(copy.data(), "\\StringFileInfo\\041104B0\\OriginalFilename",
                             reinterpret_cast<void**>(&value), &length));
  EXPECT_STREQ(value, "Tarvelmond.exe");
}
