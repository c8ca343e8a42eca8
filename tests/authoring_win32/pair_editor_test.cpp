// The file exchange editor, dialog 4, opened by the item editor's "ファイル".
#include <gtest/gtest.h>

#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "tests/authoring_win32/dialog_fixture.h"

using Names = std::vector<std::string>;

class PairEditorTest : public DialogFixture {
 protected:
  // A file exchange editor on item `place` of the items put in the table.
  HWND OpenPairsOf(int place) {
    itemEditor_ = OpenItemEditor();
    return OpenPairEditor(itemEditor_, place);
  }
  Pairs Rows(HWND editor) {
    Pairs rows;
    const Names olds = Column(editor, 0), news = Column(editor, 1);
    for (std::size_t i = 0; i < olds.size(); ++i) rows.emplace_back(olds[i], news[i]);
    return rows;
  }
  Names Choices(HWND editor) {
    HWND combo = GetDlgItem(editor, IDC_PAIR_NEW_NAME);
    Names choices;
    for (int i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) choices.push_back(harness::ComboBoxText(combo, i));
    return choices;
  }
  HWND itemEditor_ = nullptr;
};

TEST_F(PairEditorTest, FillsTheUsedPairsInOrderWithTwoColumns) {
  PutItems(2, 3);
  HWND editor = OpenPairsOf(1);
  EXPECT_EQ(Rows(editor), OwnPairs("B", 3));
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{});
  HWND header = reinterpret_cast<HWND>(SendMessageA(DialogList(editor), LVM_GETHEADER, 0, 0));
  ASSERT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  const char* headers[] = {"旧ファイル名", "新ファイル名"};
  for (int column = 0; column < 2; ++column) {
    char text[64] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, headers[column]);
    EXPECT_EQ(item.cxy, 220);
  }
}

TEST_F(PairEditorTest, APairWithAnEmptyOldNameIsShownAndStoredInPlace) {
  PutItems(1, 0);
  ExchangeItem& item = model_.exchangeTable.items[0];
  item.newNames[0].Store("only-new");
  item.oldNames[1].Store("o1");
  item.newNames[1].Store("n1");
  item.oldNames[3].Store("hidden");  // after the empty pair 2
  HWND editor = OpenPairsOf(0);
  EXPECT_EQ(Rows(editor), (Pairs{{"", "only-new"}, {"o1", "n1"}}));
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), (Pairs{{"", "only-new"}, {"o1", "n1"}}));
  EXPECT_TRUE(item.oldNames[3].Empty()) << "places past the rows are emptied";
  EXPECT_EQ(item.name.Str(), "A");
}

TEST_F(PairEditorTest, EmptyItemGivesEmptyListAndOkEmptiesAllPairsButNotTheName) {
  PutItems(1, 0);
  model_.exchangeTable.items[0].oldNames[1].Store("hidden");
  HWND editor = OpenPairsOf(0);
  EXPECT_EQ(Rows(editor), Pairs{});
  Press(editor, IDC_DIALOG_OK);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(StoredNames(), Names{"A"});
  for (int j = 0; j < kMaxPairs; ++j) ASSERT_TRUE(IsPairEmpty(model_.exchangeTable.items[0], j)) << j;
}

TEST_F(PairEditorTest, HundredPairsGiveHundredRowsAndTheHundredAndFirstIsRefused) {
  PutItems(1, kMaxPairs);
  HWND editor = OpenPairsOf(0);
  ASSERT_EQ(Rows(editor).size(), 100u);
  watcher_.ExpectMessageBox("ファイル交換の編集", IDOK);
  SetText(editor, IDC_PAIR_OLD_NAME, "more.dll");
  Press(editor, IDC_PAIR_ADD);
  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].text, "ファイル交換は100組までです。");
  EXPECT_EQ(Rows(editor).size(), 100u);
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), OwnPairs("A", 100));
}

TEST_F(PairEditorTest, ComboOffersTheFileListNamesSortedWithRepeatsAndStartsEmpty) {
  AddRow("b.dll", "C:\\One", "1", "2000/01/01 00:00");
  AddRow("a.dll", "C:\\One", "2", "2000/01/01 00:00");
  AddRow("b.dll", "C:\\Two", "3", "2000/01/01 00:00");
  PutItems(1, 0);
  HWND editor = OpenPairsOf(0);
  EXPECT_EQ(Choices(editor), (Names{"a.dll", "b.dll", "b.dll"}));
  EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_NEW_NAME), "") << "not the resource's ComboBox1";

  AddRow("c.dll", "C:\\One", "1", "2000/01/01 00:00");  // too late for this editor
  EXPECT_EQ(Choices(editor).size(), 3u);
}

TEST_F(PairEditorTest, WithAnEmptyFileListTypedNewNamesAreStillTaken) {
  PutItems(1, 0);
  HWND editor = OpenPairsOf(0);
  EXPECT_EQ(Choices(editor), Names{});
  SetText(editor, IDC_PAIR_OLD_NAME, "old.dll");
  SetText(editor, IDC_PAIR_NEW_NAME, "typed.dll");
  Press(editor, IDC_PAIR_ADD);
  EXPECT_EQ(Rows(editor), (Pairs{{"old.dll", "typed.dll"}}));
  EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_OLD_NAME), "old.dll");
  EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_NEW_NAME), "typed.dll");
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), (Pairs{{"old.dll", "typed.dll"}}));
}

TEST_F(PairEditorTest, AddWithAnEmptyComboTextStoresAnEmptyNewName) {
  PutItems(1, 1);
  HWND editor = OpenPairsOf(0);
  SetText(editor, IDC_PAIR_OLD_NAME, "x.dll");
  Press(editor, IDC_PAIR_ADD);
  EXPECT_EQ(Rows(editor), (Pairs{{"A-old0", "A-new0"}, {"x.dll", ""}}));
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), (Pairs{{"A-old0", "A-new0"}, {"x.dll", ""}}));
}

TEST_F(PairEditorTest, EmptyOldNameOrNoSelectionChangesNothing) {
  struct Case {
    const char* what;
    const char* oldName;
    const char* newName;
    int clickedRow;
    int button;
  };
  const Case cases[] = {
      {"rewrite, empty old name", "", "n.dll", 0, IDC_PAIR_REWRITE},
      {"rewrite, nothing selected", "o.dll", "n.dll", -1, IDC_PAIR_REWRITE},
      {"add, empty old name", "", "n.dll", 0, IDC_PAIR_ADD},
      {"add, both empty", "", "", -1, IDC_PAIR_ADD},
      {"read, nothing selected", "o.dll", "n.dll", -1, IDC_PAIR_READ},
      {"delete, nothing selected", "", "", -1, IDC_PAIR_DELETE},
  };
  PutItems(1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND editor = OpenPairsOf(0);
    SetText(editor, IDC_PAIR_OLD_NAME, c.oldName);
    SetText(editor, IDC_PAIR_NEW_NAME, c.newName);
    if (c.clickedRow >= 0) ClickRow(editor, c.clickedRow);
    Press(editor, c.button);
    EXPECT_EQ(Rows(editor), OwnPairs("A", 2));
    EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_OLD_NAME), c.oldName);
    EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_NEW_NAME), c.newName);
    Press(editor, IDC_DIALOG_OK);
    Press(itemEditor_, IDC_ITEM_CANCEL);
    EXPECT_EQ(StoredPairs(0), OwnPairs("A", 2));
  }
}

TEST_F(PairEditorTest, ReadCopiesBothNamesAndKeepsTheSelection) {
  PutItems(1, 3);
  HWND editor = OpenPairsOf(0);
  ClickRow(editor, 1);
  Press(editor, IDC_PAIR_READ);
  EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_OLD_NAME), "A-old1");
  EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_NEW_NAME), "A-new1");
  EXPECT_EQ(MarkedRows(editor), std::vector<int>{1});
}

TEST_F(PairEditorTest, RewriteWithBothNamesReplacesTheRowAndUnmarksIt) {
  PutItems(1, 3);
  HWND editor = OpenPairsOf(0);
  ClickRow(editor, 1);
  SetText(editor, IDC_PAIR_OLD_NAME, "旧.dll");
  SetText(editor, IDC_PAIR_NEW_NAME, "新.dll");
  Press(editor, IDC_PAIR_REWRITE);
  EXPECT_EQ(Rows(editor)[1], (std::pair<std::string, std::string>{"旧.dll", "新.dll"}));
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{});
  EXPECT_EQ(harness::DialogItemText(editor, IDC_PAIR_NEW_NAME), "新.dll");
}

TEST_F(PairEditorTest, RewriteWithAnEmptyComboTextReplacesOnlyTheOldNameAndKeepsTheSelection) {
  PutItems(1, 3);
  HWND editor = OpenPairsOf(0);
  ClickRow(editor, 1);
  SetText(editor, IDC_PAIR_OLD_NAME, "only-old.dll");
  SetText(editor, IDC_PAIR_NEW_NAME, "");
  Press(editor, IDC_PAIR_REWRITE);
  EXPECT_EQ(Rows(editor)[1], (std::pair<std::string, std::string>{"only-old.dll", "A-new1"}));
  EXPECT_EQ(MarkedRows(editor), std::vector<int>{1});
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), (Pairs{{"A-old0", "A-new0"}, {"only-old.dll", "A-new1"}, {"A-old2", "A-new2"}}));
}

TEST_F(PairEditorTest, ChosenEntryOfTheComboIsTaken) {
  AddRow("chosen.dll", "C:\\New", "1", "2000/01/01 00:00");
  PutItems(1, 0);
  HWND editor = OpenPairsOf(0);
  SetText(editor, IDC_PAIR_OLD_NAME, "old.dll");
  SendDlgItemMessageA(editor, IDC_PAIR_NEW_NAME, CB_SETCURSEL, 0, 0);
  Press(editor, IDC_PAIR_ADD);
  EXPECT_EQ(Rows(editor), (Pairs{{"old.dll", "chosen.dll"}}));
}

TEST_F(PairEditorTest, DeletingTheSecondOfThreeLeavesTheFirstAndTheFormerThird) {
  PutItems(1, 3);
  HWND editor = OpenPairsOf(0);
  ClickRow(editor, 1);
  Press(editor, IDC_PAIR_DELETE);
  EXPECT_EQ(Rows(editor), (Pairs{{"A-old0", "A-new0"}, {"A-old2", "A-new2"}}));
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{});
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), (Pairs{{"A-old0", "A-new0"}, {"A-old2", "A-new2"}}));
  EXPECT_TRUE(IsPairEmpty(model_.exchangeTable.items[0], 2));
}

TEST_F(PairEditorTest, EveryWayOfClosingWithoutOkLeavesThePairsAsTheyWere) {
  PutItems(1, 3);
  for (const ClosingWay& c : WaysToClose("Cancel", IDC_PAIR_CANCEL, IDC_PAIR_OLD_NAME)) {
    SCOPED_TRACE(c.what);
    HWND editor = OpenPairsOf(0);
    SetText(editor, IDC_PAIR_OLD_NAME, "changed");
    ClickRow(editor, 0);
    Press(editor, IDC_PAIR_REWRITE);
    Press(editor, IDC_PAIR_ADD);
    ClickRow(editor, 2);
    Press(editor, IDC_PAIR_DELETE);
    c.close(editor);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(StoredPairs(0), OwnPairs("A", 3));
  }
}

TEST_F(PairEditorTest, EditorsOnTwoItemsStoreIntoTheirOwnItems) {
  PutItems(2, 1);
  HWND itemEditor = OpenItemEditor();
  HWND first = OpenPairEditor(itemEditor, 0);
  HWND second = OpenPairEditor(itemEditor, 1);
  ASSERT_NE(first, second);
  SetText(first, IDC_PAIR_OLD_NAME, "for-a");
  Press(first, IDC_PAIR_ADD);
  SetText(second, IDC_PAIR_OLD_NAME, "for-b");
  Press(second, IDC_PAIR_ADD);
  Press(second, IDC_DIALOG_OK);
  Press(first, IDC_DIALOG_OK);
  EXPECT_EQ(StoredPairs(0), (Pairs{{"A-old0", "A-new0"}, {"for-a", ""}}));
  EXPECT_EQ(StoredPairs(1), (Pairs{{"B-old0", "B-new0"}, {"for-b", ""}}));
}
