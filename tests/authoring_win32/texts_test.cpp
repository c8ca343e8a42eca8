// The tool's texts as its string table carries them (resources/texts_ja.rc):
// the Japanese table holds every text byte for byte, as code page 932 gives
// it back, for every user, and a filter becomes its parts with the zeros
// between them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"

namespace {
constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

std::string JapaneseText(UINT id) {
  const std::wstring wide(UiTextView(GetModuleHandleW(nullptr), id, kJapanese));
  std::vector<char> bytes(2 * wide.size() + 1);
  EXPECT_TRUE(WideToCp932(wide.c_str(), bytes.data(), bytes.size())) << id;
  return bytes.data();
}

struct TableText {
  UINT id;
  const char* text;  // code page 932, as the boxes and columns show it
};

// Every text of the table, among them the names ending in the byte 0x5C
// (表, ソ, 能, 予) that the boxes insert.
const TableText kTexts[] = {
    {IDS_MAIN_WINDOW_TITLE, "SetTarvelmond Ver1.00"},
    {IDS_COLUMN_FILE_NAME, "FileName"},
    {IDS_COLUMN_FOLDER, "Folder"},
    {IDS_COLUMN_FILE_SIZE, "File Size"},
    {IDS_COLUMN_DATE_TIME, "Date Time"},
    {IDS_ADD_CAPTION, "ファイル追加操作"},
    {IDS_CANNOT_READ, "読込出来ません！"},
    {IDS_ADD_FILE_FILTER, "ALLFile(*.*)|*.*|"},
    {IDS_ADD_FILE_TITLE, "ファイル読み出し"},
    {IDS_CHOOSE_FOLDER_TITLE, "フォルダを選択"},
    {IDS_HELP_CAPTION, "ﾍﾙﾌﾟ"},
    {IDS_HELP_MISSING, "ﾍﾙﾌﾟﾌｧｲﾙ SetTarvelmond.html が見つかりません。"},
    {IDS_HELP_CANNOT_OPEN, "ﾍﾙﾌﾟﾌｧｲﾙ SetTarvelmond.html を開けません。"},
    {IDS_TYPED_OUTSIDE_CP932, "入力された文字にシフトJIS（コードページ932）にない文字があるため、扱えません。"},
    {IDS_NAMES_OUTSIDE_CP932, "次の名前にはシフトJIS（コードページ932）にない文字があるため、扱えません。\r\n\r\n"},
    {IDS_FILE_ERROR_CAPTION, "ﾌｧｲﾙｴﾗｰ"},
    {IDS_FILE_OPEN_ERROR, "ﾌｧｲﾙが開けません"},
    {IDS_PROJECT_FILTER, "無題(*.ini)|*.ini|ALLFile(*.*)|*.*|"},
    {IDS_OPEN_PROJECT_TITLE, "タイマーデーターの読込"},
    {IDS_SAVE_PROJECT_TITLE, "タイマーデーターの書込"},
    {IDS_EXIT_CAPTION, "終了"},
    {IDS_SAVE_QUESTION, "ファイルを保存しますか？"},
    {IDS_ITEM_EDITOR_CAPTION, "交換項目の編集"},
    {IDS_ITEM_COLUMN, "交換項目名"},
    {IDS_TOO_MANY_ITEMS, "交換項目は100個までです。"},
    {IDS_PAIR_EDITOR_CAPTION, "ファイル交換の編集"},
    {IDS_OLD_NAME_COLUMN, "旧ファイル名"},
    {IDS_NEW_NAME_COLUMN, "新ファイル名"},
    {IDS_TOO_MANY_PAIRS, "ファイル交換は100組までです。"},
    {IDS_TITLE_EDITOR_CAPTION, "タイトルの編集"},
    {IDS_OLD_FOLDERS_CAPTION, "旧版フォルダ"},
    {IDS_OLD_FOLDER_COLUMN, "旧版のフォルダ"},
    {IDS_TOO_MANY_OLD_FOLDERS, "旧版フォルダは16個までです。"},
    {IDS_OLD_FOLDER_BROWSE_TITLE, "旧版が入っているフォルダを選択"},
    {IDS_OLD_FOLDER_TOO_LONG, "フォルダのパスが255バイトを超えるため、扱えません。"},
    {IDS_BUILD_ALL_CAPTION, "実行ファイル作成"},
    {IDS_BUILD_ALL_DONE, "実行ファイル作成出来ました。"},
    {IDS_BUILD_TEXT_CAPTION, "Text作成"},
    {IDS_BUILD_TEXT_DONE, "テキスト作成出来ました。"},
    {IDS_BUILD_ARCHIVE_CAPTION, "圧縮ファイル作成"},
    {IDS_BUILD_ARCHIVE_DONE, "圧縮ファイル作成出来ました。"},
    {IDS_SELF_EXTRACT_CAPTION, "自己解凍ファイル作成"},
    {IDS_SELF_EXTRACT_DONE, "自己解凍ファイル作成出来ました。"},
    {IDS_ARCHIVE_FILTER, "lhaFile(*.lzh)|*.lzh|ALLFile(*.*)|*.*|"},
    {IDS_ARCHIVE_SAVE_TITLE, "圧縮ファイル名"},
    {IDS_CONVERT_OPEN_TITLE, "自己解答する圧縮ファイル"},
    {IDS_ARCHIVER_CAPTION, "UNLHA32.DLL"},
    {IDS_ARCHIVER_FAILED, "圧縮ライブラリの処理に失敗しました。"},
    {IDS_ARCHIVER_RESULT, "\r\n\r\n(UNLHA32.DLL の結果: %1)"},
    {IDS_PACKAGE_NAME_CAPTION, "パッケージの名前"},
    {IDS_PACKAGE_EXISTS, "%1 は既にあります。\r\n置き換えますか？"},
    {IDS_NO_FRESH_ARCHIVE, "作業用の圧縮ファイルを作れませんでした。短い名前のフォルダを指定してください。\r\n%1"},
    {IDS_PACKAGE_NOT_WRITTEN,
     "パッケージを書き込めませんでした。ほかのプログラムが使っているか、書き込みが禁止されています。\r\n%1"},
    {IDS_ARCHIVE_NOT_DELETED, "圧縮ファイルを削除できませんでした。\r\n%1"},
};

TEST(ToolTexts, TheJapaneseTableHoldsEveryTextByteForByte) {
  for (const TableText& t : kTexts) EXPECT_EQ(JapaneseText(t.id), t.text) << t.id;
}

// The tool has the Japanese table only: a user of any other interface
// language reads it too, as the menu and the dialogs are Japanese for all.
TEST(ToolTexts, EveryUserReadsTheJapaneseTexts) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  for (const TableText& t : kTexts) {
    EXPECT_EQ(UiString(t.id), WideOf(t.text)) << t.id;
    for (LANGID other : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT)})
      EXPECT_EQ(UiTextView(module, t.id, other), UiTextView(module, t.id, kJapanese)) << t.id;
  }
}

TEST(ToolTexts, AnInsertedPathTakesThePlaceOfTheMarkWholeAndAFilterGetsItsZeros) {
  EXPECT_EQ(UiString(IDS_PACKAGE_EXISTS, WideOf("C:\\表\\予定.exe")), WideOf("C:\\表\\予定.exe は既にあります。\r\n置き換えますか？"));
  EXPECT_EQ(UiString(IDS_ARCHIVER_RESULT, L"3"), WideOf("\r\n\r\n(UNLHA32.DLL の結果: 3)"));
  EXPECT_EQ(UiString(IDS_CANNOT_READ, L"x"), WideOf("読込出来ません！")) << "a text without the mark stays";
  const wchar_t filter[] = L"lhaFile(*.lzh)\0*.lzh\0ALLFile(*.*)\0*.*\0";
  EXPECT_EQ(UiFilter(IDS_ARCHIVE_FILTER), std::wstring(filter, sizeof filter / sizeof filter[0]));
}
}  // namespace
