// Dialog resources 2 to 6 as the program carries them: caption, size, font,
// styles and every control with its number, kind, text, style and place.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "authoring/win32/resources/resource_ids.h"
#include "tests/support/win32/dialog_template.h"

namespace {
// Checks the compiled dialog resources against tables written out by hand. Each test passes one
// table to ExpectTemplate, which loads the resource through LoadTemplate and compares it field by
// field; what the four dialogs share (style, extended style, font) is fixed there, not in the
// tables. Controls are matched by position, so a table must list them in template order. Places
// and sizes are in dialog units, not pixels.
struct Control {
  int id;
  std::string kind;  // BUTTON, EDIT, STATIC, COMBOBOX
  std::string text;
  DWORD style;
  short x, y, cx, cy;
};

// The defaults are what a failed load leaves behind wherever the reader supplies nothing.
struct Template {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  WORD pointSize = 0;
  std::string face;
  std::vector<Control> controls;
};

// The shared reader's template in this test's terms; the form itself is
// checked here: extended, no menu, the standard dialog class.
Template LoadTemplate(int resource) {
  // The checks below do not stop on failure, so a missing resource still yields a Template and the
  // caller's comparisons run on it too.
  const test_support::DialogTemplate read = test_support::ReadDialogTemplate(resource);
  EXPECT_TRUE(read.found) << resource;
  EXPECT_EQ(read.version, 1) << resource;            // dlgVer
  EXPECT_EQ(read.signature, 0xFFFF) << resource;     // signature of the extended form
  EXPECT_EQ(read.menu, "") << resource;              // no menu
  EXPECT_EQ(read.windowClass, "") << resource;       // the standard dialog class
  Template dialog;
  dialog.style = read.style;
  dialog.exStyle = read.exStyle;
  dialog.x = static_cast<short>(read.x), dialog.y = static_cast<short>(read.y);
  dialog.cx = static_cast<short>(read.cx), dialog.cy = static_cast<short>(read.cy);
  dialog.caption = read.caption;
  dialog.pointSize = static_cast<WORD>(read.pointSize);
  dialog.face = read.face;
  // Keeps the template's order, on which the comparison by index relies. The casts are needed
  // because braces refuse a narrowing conversion to short.
  for (const test_support::DialogTemplateItem& item : read.items)
    dialog.controls.push_back({item.id, item.className, item.text, item.style, static_cast<short>(item.x),
                               static_cast<short>(item.y), static_cast<short>(item.cx), static_cast<short>(item.cy)});
  return dialog;
}

// DS_SETFONT tells the system that a point size and face name follow in the template; without it
// the font checked below would not be there.
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Styles are compared whole, so an extra bit fails as surely as a missing one. BS_PUSHBUTTON,
// ES_LEFT and SS_LEFT are zero and only spell out the kind: BS_DEFPUSHBUTTON in a template would
// differ by one bit.
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER;  // BS_PUSHBUTTON: never a default button
constexpr DWORD kEdit = kChild | WS_TABSTOP | WS_BORDER | ES_LEFT;          // no ES_AUTOHSCROLL
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kCombo = kChild | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT;      // no tab stop

struct Expected {
  int resource;
  const char* caption;
  short x, y, cx, cy;
  std::vector<Control> controls;
};

// A new dialog with another font or frame style cannot use this helper as it stands, since those
// values are constants here.
void ExpectTemplate(const Expected& expected) {
  SCOPED_TRACE(expected.caption);
  const Template dialog = LoadTemplate(expected.resource);
  EXPECT_EQ(dialog.caption, expected.caption);
  EXPECT_EQ(dialog.style, kDialogStyle);
  EXPECT_EQ(dialog.exStyle, static_cast<DWORD>(WS_EX_CONTEXTHELP));
  EXPECT_EQ(dialog.x, expected.x);
  EXPECT_EQ(dialog.y, expected.y);
  EXPECT_EQ(dialog.cx, expected.cx);
  EXPECT_EQ(dialog.cy, expected.cy);
  EXPECT_EQ(dialog.pointSize, 9);
  // Compared byte for byte: the letters are full-width and the space between them is an ordinary
  // one.
  EXPECT_EQ(dialog.face, "ＭＳ Ｐゴシック");
  // Stops here on a different count, since the loop indexes both lists by the expected size and
  // would run past a shorter one.
  ASSERT_EQ(dialog.controls.size(), expected.controls.size());
  for (std::size_t i = 0; i < expected.controls.size(); ++i) {
    const Control& got = dialog.controls[i];
    const Control& want = expected.controls[i];
    // Names the control in a failure; the number is added because the text may be empty, as for an
    // edit field.
    SCOPED_TRACE(want.text + " (" + std::to_string(want.id) + ")");
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ((std::vector<short>{got.x, got.y, got.cx, got.cy}), (std::vector<short>{want.x, want.y, want.cx, want.cy}));
  }
}
}  // namespace

TEST(DialogResources, AboutBox) {
  ExpectTemplate({IDD_ABOUT_BOX, "バージョン情報", 2, 1, 94, 103,
                  {{11, "BUTTON", "OK", kButton, 24, 84, 48, 16},
                   {101, "STATIC", "SetTarvelmond Ver1.00", kLabel, 24, 4, 44, 8},
                   {102, "STATIC", "開発班 2026", kLabel, 24, 72, 48, 8}}});
}

// The buttons adjoin in groups: 4 + 24 = 28, 28 + 24 = 52, 52 + 24 = 76. The last ends at 168 + 32
// = 200, level with the edit field (4 + 196) and inside the width of 201.
TEST(DialogResources, ExchangeItemEditor) {
  ExpectTemplate({IDD_ITEM_EDITOR, "交換項目の編集", 0, 0, 201, 171,
                  {{101, "EDIT", "", kEdit, 4, 136, 196, 12},
                   {103, "BUTTON", "読出", kButton, 4, 152, 24, 16},
                   {104, "BUTTON", "書換", kButton, 28, 152, 24, 16},
                   {105, "BUTTON", "追加", kButton, 52, 152, 24, 16},
                   {106, "BUTTON", "削除", kButton, 76, 152, 24, 16},
                   {107, "BUTTON", "ファイル", kButton, 104, 152, 28, 16},
                   {11, "BUTTON", "OK", kButton, 136, 152, 32, 16},
                   {102, "BUTTON", "Cancel", kButton, 168, 152, 32, 16}}});
}

// The combo box's height of 72 includes its dropped list, so 156 + 72 = 228 may exceed the
// dialog's height of 194.
TEST(DialogResources, FileExchangeEditor) {
  ExpectTemplate({IDD_PAIR_EDITOR, "ファイル交換の編集", 0, 0, 243, 194,
                  {{101, "EDIT", "", kEdit, 4, 156, 116, 12},
                   {121, "COMBOBOX", "ComboBox1", kCombo, 124, 156, 112, 72},
                   {103, "BUTTON", "読出", kButton, 4, 172, 24, 16},
                   {104, "BUTTON", "書換", kButton, 28, 172, 24, 16},
                   {105, "BUTTON", "追加", kButton, 52, 172, 24, 16},
                   {106, "BUTTON", "削除", kButton, 76, 172, 24, 16},
                   {11, "BUTTON", "OK", kButton, 128, 172, 40, 16},
                   {102, "BUTTON", "キャンセル", kButton, 172, 172, 40, 16}}});
}

// Number 102 stands for both a label and a button here; matching by position keeps the two apart,
// where a lookup by number would not.
TEST(DialogResources, TitleEditor) {
  ExpectTemplate({IDD_TITLE_EDITOR, "タイトルの編集", 0, 0, 220, 87,
                  {{11, "BUTTON", "OK", kButton, 56, 68, 40, 16},
                   {101, "EDIT", "Edit1", kEdit, 32, 4, 184, 12},
                   {102, "STATIC", "タイトル", kLabel, 8, 8, 24, 8},
                   {103, "EDIT", "Edit2", kEdit, 32, 20, 184, 12},
                   {104, "EDIT", "Edit3", kEdit, 32, 36, 184, 12},
                   {105, "STATIC", "コメント１", kLabel, 4, 24, 28, 8},
                   {106, "STATIC", "コメント２", kLabel, 4, 40, 28, 8},
                   {107, "EDIT", "Edit4", kEdit, 32, 52, 184, 12},
                   {108, "STATIC", "作成者", kLabel, 8, 56, 24, 8},
                   {102, "BUTTON", "キャンセル", kButton, 116, 68, 40, 16}}});
}

TEST(DialogResources, OldVersionFolders) {
  ExpectTemplate({IDD_OLD_VERSION_FOLDERS, "旧版フォルダ", 0, 0, 201, 171,
                  {{101, "BUTTON", "追加(&A)", kButton, 4, 132, 36, 16},
                   {102, "BUTTON", "削除(&D)", kButton, 40, 132, 36, 16},
                   {103, "BUTTON", "差分だけを入れる(&S)", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 154, 112, 12},
                   {11, "BUTTON", "OK", kButton, 128, 152, 32, 16},
                   {104, "BUTTON", "キャンセル", kButton, 160, 152, 40, 16}}});
}
