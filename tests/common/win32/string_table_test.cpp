// The user texts of the string tables: the table of a language, the
// Japanese one where it lacks a text, and texts of a trail byte 0x5C.
#include "common/win32/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

std::string Cp932(std::wstring_view wide) {
  char bytes[256] = {};
  EXPECT_TRUE(WideToCp932(wide, bytes, sizeof bytes));
  return bytes;
}

}  // namespace

TEST(StringTable, EachLanguageGivesItsOwnTextAndJapaneseFillsWhatATableLacks) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  const struct {
    UINT id;
    LANGID language;
    const char* text;  // code page 932
  } cases[] = {
      {7, kJapanese, "表示を元に戻す"},
      {7, kEnglish, "Undo the display"},
      {8, kJapanese, "日本語だけ"},
      {8, kEnglish, "日本語だけ"},  // not in the English table
      {40, kJapanese, "ソフト能力予定"},  // every character with a trail byte 0x5C
      {40, kEnglish, "A text of another block"},
      {9, kJapanese, ""},   // no text of this id in a block that exists
      {9, kEnglish, ""},
      {600, kEnglish, ""},  // no block at all
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932(UiTextView(self, c.id, c.language)), c.text) << c.id << " " << c.language;
  EXPECT_EQ(Cp932(UiTextView(self, 40, kJapanese)), "\x83\x5c\x83\x74\x83\x67\x94\x5c\x97\xcd\x97\x5c\x92\xe8");
}

TEST(StringTable, LoadUiTextIsZeroTerminatedInTheUsersLanguage) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  EXPECT_EQ(UiLanguage(), japanese ? kJapanese : kEnglish);
  const UiText text = LoadUiText(self, 7);
  EXPECT_EQ(Cp932(text.CStr()), japanese ? "表示を元に戻す" : "Undo the display");
  EXPECT_EQ(LoadUiText(self, 9).CStr()[0], L'\0');
}

namespace {
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Cp932(text);
}
}  // namespace

// A dialog's caption and control texts from the tables of the user's
// language: a control whose id has no text keeps its template's, and
// controls past the count are left alone.
TEST(StringTable, ShowDialogTextsSetsTheCaptionAndTheControlsThatHaveTexts) {
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, PlainDialog, 0);
  ASSERT_TRUE(dialog);
  ShowDialogTexts(dialog, 48, 3);
  EXPECT_EQ(TextOf(dialog), japanese ? "題の表" : "The caption");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, 101)), japanese ? "ボタン" : "Button");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, 102)), "kept");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, 103)), "日本語だけの札");  // the Japanese table fills in
  EXPECT_EQ(TextOf(GetDlgItem(dialog, 104)), "beyond");
  DestroyWindow(dialog);
}
