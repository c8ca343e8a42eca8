// The dialogs' templates as the program loads them: captions, control
// texts (byte for byte) and the styles that change behaviour.
#include <windows.h>

#include <gtest/gtest.h>

#include "applier/win32/item_choice_dialog.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/search_notice.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"
#include "tests/support/win32/dialog_template.h"

using namespace applier;
using namespace applier_test;

namespace {

// Checks the applier's compiled resources in two ways. The first three tests open each dialog on a
// session from MakeSession and compare what the live windows show, then destroy the window. The
// template tests never create a window: ExpectTemplate has ReadTemplate parse the resource and
// compares each field with a table, so a control that moved or changed its style is caught even
// when its text is right. The last test looks up the icon, the manifest and the version block in
// the running test's own module.
struct ControlText {
  int id;
  const char* text;
};

// A missing control ends this helper at once, but the ASSERT returns only from here: the calling
// test goes on to its own checks and still destroys the dialog.
void ExpectTexts(HWND dialog, const char* caption, std::initializer_list<ControlText> controls) {
  EXPECT_EQ(harness::WindowText(dialog), caption);
  for (const ControlText& control : controls) {
    ASSERT_TRUE(GetDlgItem(dialog, control.id)) << control.id;
    EXPECT_EQ(harness::DialogItemText(dialog, control.id), control.text) << control.id;
  }
}

}  // namespace

TEST(DialogResources, ItemChoice) {
  const auto session = MakeSession("NAM=A\r\nNEND\r\n");
  HWND dialog = OpenDialog(IDD_ITEM_CHOICE, ItemChoiceDialogProc, *session);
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
  // The low two bits of a combo box style hold a type number, not flags: simple is 1, drop-down 2,
  // drop-down list 3. Testing with CBS_DROPDOWN alone would accept 3 as well, so both bits are
  // masked out and compared as a whole.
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
  const auto session = MakeSession("");
  HWND notice = OpenDialog(IDD_SEARCH_NOTICE, SearchNoticeProc, *session);
  ASSERT_TRUE(notice);
  ExpectTexts(notice, "ファイル検索中",
              {{IDC_NOTICE_LINE1, "ファイル検索中です。"}, {IDC_NOTICE_LINE2, "しばらくお待ち下さい。"}});
  // The live window is checked for the extended style because this is what puts the question mark
  // button in the title bar; the template carries it next to DS_CONTEXTHELP.
  EXPECT_TRUE(GetWindowLongA(notice, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  DestroyWindow(notice);
}

TEST(DialogResources, Results) {
  // Item A names no old or new file, so the search made when the dialog initialises has nothing to
  // look for.
  const auto session = MakeSession("NAM=A\r\nNEND\r\n");
  HWND dialog = OpenDialog(IDD_RESULTS, ResultsDialogProc, *session);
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
// dialog units; the dialog's own size, styles, caption and font. The
// templates hold no text: caption and control texts are those of the
// Japanese table at the dialog's ids (ShowDialogTexts), checked here byte
// for byte whatever the user's language.
namespace {

using TemplateItem = test_support::DialogTemplateItem;

// The checks are EXPECTs because a function that returns a value cannot use ASSERT. The template
// is therefore handed back even when it was not found, and ExpectTemplate stops at its count of
// controls.
test_support::DialogTemplate ReadTemplate(int resource) {
  const test_support::DialogTemplate dialog = test_support::ReadDialogTemplate(resource);
  EXPECT_TRUE(dialog.found) << resource;
  EXPECT_EQ(dialog.version, 1) << resource;  // DIALOGEX only
  EXPECT_EQ(dialog.signature, 0xFFFF) << resource;
  return dialog;
}

// DS_SETFONT is left out because ExpectTemplate strips it before comparing. Only that one bit is
// stripped: DS_SHELLFONT, which is DS_SETFONT together with DS_FIXEDSYS, would leave DS_FIXEDSYS
// behind and fail.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;
// SS_LEFT is zero, so it only documents the alignment. WS_GROUP is absent and the comparison is
// exact, so a label written as LTEXT, which adds WS_GROUP by default, does not match.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kDisabledLabel = kLabel | WS_DISABLED;
constexpr DWORD kFrame = WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME;
constexpr DWORD kEdges = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE;

std::string JapaneseText(UINT id) {
  const std::wstring_view text = UiTextView(GetModuleHandleW(nullptr), id, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  char bytes[512] = {};
  EXPECT_TRUE(WideToCp932(text, bytes, sizeof bytes)) << id;
  return bytes;
}

void ExpectTemplate(int resource, UINT texts, DWORD style, DWORD exStyle, int cx, int cy, const char* caption,
                    const std::vector<TemplateItem>& expected) {
  const test_support::DialogTemplate dialog = ReadTemplate(resource);
  EXPECT_EQ(dialog.style & ~DS_SETFONT, style) << resource;
  EXPECT_EQ(dialog.exStyle, exStyle) << resource;
  EXPECT_EQ(dialog.cx, cx) << resource;
  EXPECT_EQ(dialog.cy, cy) << resource;
  EXPECT_EQ(dialog.caption, "") << resource;
  EXPECT_EQ(JapaneseText(texts), caption) << resource;
  EXPECT_EQ(dialog.pointSize, 9) << resource;
  EXPECT_EQ(dialog.face, "ＭＳ Ｐゴシック") << resource;
  ASSERT_EQ(dialog.items.size(), expected.size()) << resource;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TemplateItem& want = expected[i];
    const TemplateItem& got = dialog.items[i];
    EXPECT_EQ(got.id, want.id) << resource << " item " << i;
    EXPECT_EQ(got.className, want.className) << want.id;
    EXPECT_EQ(got.text, "") << want.id;
    EXPECT_EQ(JapaneseText(texts + want.id - 100), want.text) << want.id;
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
  ExpectTemplate(IDD_ITEM_CHOICE, IDS_ITEM_CHOICE_TEXTS, kDialogStyle | DS_CENTER, 0, 195, 177, "Tarvelmond Dialog",
                 {{102, "BUTTON", "Ｔａｒｖｅｌｍｏｎｄ", kButton, 0, 112, 72, 72, 48},
                  {101, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT, 0, 8, 52, 180, 68},
                  {103, "BUTTON", "終了（キャンセル）", kButton, 0, 112, 124, 72, 16},
                  {104, "STATIC", "ファイルを書き換えする場合は", kLabel, 0, 8, 72, 100, 8},
                  {106, "STATIC", "コンボＢＯＸから項目を選んで", kLabel, 0, 8, 84, 100, 8},
                  {105, "STATIC", "「Ｔａｒｖｅｌｍｏｎｄ」のボタンを押す", kLabel, 0, 8, 96, 100, 8},
                  {107, "STATIC", "元ファイルを自動検索し書換する", kLabel, 0, 8, 108, 96, 8},
                  {108, "STATIC", "ファイルを書き換えしない場合は", kLabel, 0, 8, 120, 100, 8},
                  {109, "STATIC", "「終了(ｷｬﾝｾﾙ)」のボタンを押す", kLabel, 0, 8, 132, 100, 8},
                  // The title block's labels; the program's name wide enough for itself.
                  {114, "STATIC", "", kLabel | SS_EDITCONTROL | SS_NOPREFIX, 0, 5, 19, 186, 16},
                  {115, "STATIC", "", kLabel | SS_EDITCONTROL | SS_NOPREFIX, 0, 5, 35, 186, 16},
                  {116, "STATIC", "", kLabel | SS_NOPREFIX, 0, 8, 149, 180, 10},
                  {110, "STATIC", "Tarvelmond", kDisabledLabel, 0, 4, 168, 44, 8},
                  {111, "STATIC", "", kFrame, kEdges, 0, 16, 196, 152},
                  {112, "STATIC", "", kFrame, 0, 4, 144, 188, 20},
                  {113, "STATIC", "(C)開発班", kDisabledLabel, 0, 156, 168, 36, 8}});
}

TEST(DialogTemplates, SearchNotice) {
  ExpectTemplate(IDD_SEARCH_NOTICE, IDS_SEARCH_NOTICE_TEXTS, kDialogStyle | DS_CONTEXTHELP, WS_EX_CONTEXTHELP, 102, 54, "ファイル検索中",
                 {{101, "STATIC", "ファイル検索中です。", kLabel, 0, 16, 8, 64, 8},
                  {102, "STATIC", "しばらくお待ち下さい。", kLabel, 0, 16, 20, 64, 8}});
}

TEST(DialogTemplates, Results) {
  ExpectTemplate(IDD_RESULTS, IDS_RESULTS_TEXTS, kDialogStyle | DS_CENTER, 0, 450, 177, "Tarvelmond Dialog",
                 {{102, "BUTTON", "全交換開始", kButton, 0, 388, 148, 56, 15},
                  {104, "STATIC", "自動で検索した結果", kLabel, 0, 8, 21, 64, 10},
                  {110, "STATIC", "Tarvelmond", kDisabledLabel, 0, 4, 168, 44, 8},
                  {111, "STATIC", "", kFrame, kEdges, 0, 16, 450, 152},
                  {113, "STATIC", "(C)開発班", kDisabledLabel, 0, 412, 168, 36, 8},
                  {101, "BUTTON", "キャンセル", kButton, 0, 8, 148, 40, 15},
                  {103, "STATIC", "選んで修正のボタン", kLabel, 0, 136, 152, 60, 10},
                  {105, "BUTTON", "パス名の修正", kButton, 0, 200, 148, 56, 15},
                  {106, "STATIC", "全部交換するボタン", kLabel, 0, 324, 152, 60, 10}});
}

// The icon as the system draws it, at both sizes it holds: the arrow, the
// sheet's face and edge, and the see-through corner (the background shows).
TEST(ProgramResources, TheIconDrawsTheArrowOntoTheSheetAtBothSizes) {
  constexpr COLORREF kBackground = RGB(255, 0, 255);
  struct Spot {
    int size, x, y;
    COLORREF colour;
  };
  const Spot spots[] = {
      {32, 5, 16, RGB(230, 120, 20)},  {32, 20, 25, RGB(245, 248, 255)}, {32, 26, 20, RGB(40, 70, 160)},
      {32, 0, 0, kBackground},         {32, 10, 28, kBackground},        {16, 3, 8, RGB(230, 120, 20)},
      {16, 10, 12, RGB(245, 248, 255)}, {16, 13, 10, RGB(40, 70, 160)},  {16, 0, 15, kBackground},
  };
  for (int size : {16, 32}) {
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APPLIER_ICON),
                                               IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon) << size;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture && bits) << size;
    HGDIOBJ old = SelectObject(canvas, picture);
    HBRUSH brush = CreateSolidBrush(kBackground);
    RECT all = {0, 0, size, size};
    FillRect(canvas, &all, brush);
    EXPECT_TRUE(DrawIconEx(canvas, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) << size;
    GdiFlush();
    for (const Spot& spot : spots) {
      if (spot.size != size) continue;
      const DWORD pixel = static_cast<const DWORD*>(bits)[spot.y * size + spot.x];
      EXPECT_EQ(RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF), spot.colour)
          << size << " px at " << spot.x << "," << spot.y;
    }
    SelectObject(canvas, old);
    DeleteObject(brush);
    DeleteObject(picture);
    DeleteDC(canvas);
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
  }
}

TEST(ProgramResources, IconManifestAndVersion) {
  // A null name gives the module of the running executable, so the applier's resources have to be
  // linked into this test program.
  HMODULE module = GetModuleHandleA(nullptr);
  EXPECT_TRUE(LoadIconA(module, MAKEINTRESOURCEA(IDI_APPLIER_ICON)));

  // Identifier 1 is the one Windows reads the manifest from when it starts an executable. The cast
  // is needed because the type of RT_MANIFEST follows the UNICODE setting, while FindResourceA
  // takes narrow names.
  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_MANIFEST));
  ASSERT_TRUE(manifest);
  // Resource data has no terminating zero, so the length must come from SizeofResource.
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  // With this level an administrator is asked to elevate, while a standard user runs the program
  // with the rights at hand.
  EXPECT_NE(text.find("level=\"highestAvailable\""), std::string::npos);
  EXPECT_NE(text.find("name=\"Tarvelmond\""), std::string::npos);

  HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_VERSION));
  ASSERT_TRUE(version);
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(module, version)));
  std::vector<BYTE> copy(block, block + SizeofResource(module, version));
  char* value = nullptr;
  UINT length = 0;
  // The folder name in the middle is language and code page in hexadecimal: 0411 is Japanese and
  // 04B0 is 1200, Unicode. A version block in another language would not be found under this path.
  ASSERT_TRUE(VerQueryValueA(copy.data(), "\\StringFileInfo\\041104B0\\OriginalFilename",
                             reinterpret_cast<void**>(&value), &length));
  EXPECT_STREQ(value, "Tarvelmond.exe");
}
