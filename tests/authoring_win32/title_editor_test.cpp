// The title editor, dialog 5, opened by command 37837.
#include <gtest/gtest.h>

#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "tests/authoring_win32/dialog_fixture.h"

namespace {
// The order title, first comment, second comment, creator is shared by this array, StoredTitles
// and PutTitles. Type and the comparisons match texts by position alone, so a change of order has
// to be made in all of them.
constexpr int kBoxes[] = {IDC_TITLE_TEXT, IDC_TITLE_COMMENT1, IDC_TITLE_COMMENT2, IDC_TITLE_CREATOR};

std::vector<std::string> BoxTexts(HWND editor) {
  std::vector<std::string> texts;
  for (int box : kBoxes) texts.push_back(harness::DialogItemText(editor, box));
  return texts;
}

std::vector<std::string> Titles(const TitleBlock& block) {
  return {block.title.Str(), block.comment1.Str(), block.comment2.Str(), block.creator.Str()};
}

// Boxes beyond the given texts keep what they show: two texts change only the title and the first
// comment. An empty text clears its box. More than four texts would run past the end of kBoxes.
void Type(HWND editor, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) SetText(editor, kBoxes[i], texts[i]);
}

void PutTitles(TitleBlock& block, const std::vector<std::string>& texts) {
  block.title.Store(texts[0]);
  block.comment1.Store(texts[1]);
  block.comment2.Store(texts[2]);
  block.creator.Store(texts[3]);
}

using Texts = std::vector<std::string>;
}  // namespace

using TitleEditorTest = DialogFixture;

TEST_F(TitleEditorTest, EmptyTitleBlockOpensEmptyBoxesAndOkKeepsThemEmpty) {
  HWND editor = OpenTitleEditor();
  EXPECT_EQ(BoxTexts(editor), (Texts{"", "", "", ""})) << "the resource's Edit1 to Edit4 never show";
  Press(editor, IDC_DIALOG_OK);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"", "", "", ""}));
}

TEST_F(TitleEditorTest, OpensWithTheStoredTextsAndOkStoresWhatWasTyped) {
  PutTitles(model_.titleBlock, {"題名", "一行目", "二行目", "作者"});
  HWND editor = OpenTitleEditor();
  EXPECT_EQ(BoxTexts(editor), (Texts{"題名", "一行目", "二行目", "作者"}));
  Type(editor, {"新しい題名", "", "c2", "表示能力"});  // 表 and 能 end in 0x5C
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"新しい題名", "", "c2", "表示能力"}));
}

TEST_F(TitleEditorTest, EveryWayOfClosingWithoutOkLeavesTheTitleBlock) {
  PutTitles(model_.titleBlock, {"T", "1", "2", "K"});
  for (const ClosingWay& c : WaysToClose("Cancel", IDC_TITLE_CANCEL, IDC_TITLE_CREATOR)) {
    SCOPED_TRACE(c.what);
    HWND editor = OpenTitleEditor();
    Type(editor, {"x", "y", "z", "w"});
    c.close(editor);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(Titles(model_.titleBlock), (Texts{"T", "1", "2", "K"}));
  }
}

TEST_F(TitleEditorTest, TextLongerThanTheBoxOpensInFullAndIsStoredBackUnchanged) {
  std::string title;
  for (int i = 0; i < 127; ++i) title += "表";  // 254 bytes
  title += "x";
  ASSERT_EQ(title.size(), 255u);
  const std::string creator(255, 'K');
  PutTitles(model_.titleBlock, {title, "", "", creator});
  HWND editor = OpenTitleEditor();
  EXPECT_EQ(harness::DialogItemText(editor, IDC_TITLE_TEXT), title);
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{title, "", "", creator}));
  EXPECT_EQ(model_.titleBlock.title.Bytes()[255], 0);
}

TEST_F(TitleEditorTest, TheLastOfTwoEditorsToPressOkSetsAllFourTexts) {
  PutTitles(model_.titleBlock, {"T", "1", "2", "K"});
  HWND first = OpenTitleEditor();
  HWND second = OpenTitleEditor();
  ASSERT_NE(first, second);
  EXPECT_EQ(GetWindow(first, GW_OWNER), window_);
  Type(second, {"second title"});
  Type(first, {"T", "first comment"});
  Press(second, IDC_DIALOG_OK);
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"second title", "1", "2", "K"}));
  Press(first, IDC_DIALOG_OK);
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"T", "first comment", "2", "K"}));
}

// The first key the author types goes into the title box: the focus is
// there, not on OK (where a space or Enter would close the editor).
TEST_F(TitleEditorTest, OpensWithTheFocusInTheTitleBoxSoTypingGoesThere) {
  PutTitles(model_.titleBlock, {"T", "1", "2", "K"});
  HWND editor = OpenTitleEditor();
  ASSERT_EQ(GetFocus(), GetDlgItem(editor, IDC_TITLE_TEXT));
  for (UINT key : {VK_SPACE, VK_RETURN}) {
    MSG down{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
    MSG up{GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u), 0, {}};
    const MainWindowParts parts = Parts();
    parts.session->dialogs.Route(down);
    parts.session->dialogs.Route(up);
    ASSERT_TRUE(IsWindow(editor)) << key;
  }
  EXPECT_EQ(GetFocus(), GetDlgItem(editor, IDC_TITLE_TEXT));
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"T", "1", "2", "K"}));
}

TEST_F(TitleEditorTest, TabAndShiftTabMoveBetweenTheControls) {
  HWND editor = OpenTitleEditor();
  SetFocus(GetDlgItem(editor, IDC_TITLE_TEXT));
  // The order of the resource: edit boxes, then Cancel, then OK.
  const int forward[] = {IDC_TITLE_COMMENT1, IDC_TITLE_COMMENT2, IDC_TITLE_CREATOR, IDC_TITLE_CANCEL, IDC_DIALOG_OK,
                         IDC_TITLE_TEXT};
  for (int expected : forward) {
    // A true result means the dialog's keyboard handling took the key instead of passing it to the
    // focused control.
    EXPECT_TRUE(RouteKey(GetFocus(), VK_TAB));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), expected);
  }
  // With Shift the order runs backwards, and from the title box it wraps round to OK.
  EXPECT_TRUE(RouteKey(GetFocus(), VK_TAB, true));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_DIALOG_OK);
  EXPECT_TRUE(RouteKey(GetFocus(), VK_TAB, true));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_TITLE_CANCEL);
  EXPECT_TRUE(IsWindow(editor));
}

TEST_F(TitleEditorTest, TheTitleLabelSharingCancelsNumberIsAPlainLabel) {
  HWND editor = OpenTitleEditor();
  HWND label = nullptr;
  // GetDlgItem returns only the first child with a given number, and here two controls share one.
  // So the children are walked and the window class tells the label from the button.
  for (HWND child = GetWindow(editor, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char kind[32] = {};
    GetClassNameA(child, kind, sizeof kind);
    if (GetDlgCtrlID(child) == IDC_TITLE_LABEL && lstrcmpiA(kind, "Static") == 0) label = child;
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(harness::WindowText(label), "タイトル");
  // Without SS_NOTIFY a static control sends its parent no click messages. With it, a click on the
  // label would arrive under Cancel's number.
  EXPECT_EQ(GetWindowLongA(label, GWL_STYLE) & SS_NOTIFY, 0);
}

// OK with a text that has a character code page 932 lacks (Hangul here):
// a message, the editor stays open with what was typed, and the title block
// keeps all four texts until the text is mended.
TEST_F(TitleEditorTest, OkRefusesATextOutsideCodePage932AndStoresNone) {
  PutTitles(model_.titleBlock, {"T", "1", "2", "K"});
  HWND editor = OpenTitleEditor();
  Type(editor, {"新しい題名", "一行目", "", "作者"});
  SetDlgItemTextW(editor, IDC_TITLE_COMMENT2, L"\xD55C");  // 한
  watcher_.ExpectMessageBox("タイトルの編集", IDOK);
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(Captions(watcher_.Shown()),
            (Texts{"タイトルの編集|入力された文字にシフトJIS（コードページ932）にない文字があるため、扱えません。"}));
  ASSERT_TRUE(IsWindow(editor));
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"T", "1", "2", "K"}));
  SetText(editor, IDC_TITLE_COMMENT2, "二行目");
  Press(editor, IDC_DIALOG_OK);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(Titles(model_.titleBlock), (Texts{"新しい題名", "一行目", "二行目", "作者"}));
}
