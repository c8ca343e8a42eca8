// The exchange item editor, dialog 3, opened by command 37836.
#include <gtest/gtest.h>

#include "authoring/core/exchange_model.h"
#include "authoring/win32/resources/resource_ids.h"
#include "tests/authoring_win32/dialog_fixture.h"
#include "tests/support/memory_file_list.h"

using Names = std::vector<std::string>;
using ItemEditorTest = DialogFixture;

TEST_F(ItemEditorTest, FillsTheUsedNamesInTableOrderWithNothingSelected) {
  PutItems(3, 1);
  model_.exchangeTable.items[4].name.Store("hidden");  // after the empty place 3
  HWND editor = OpenItemEditor();
  EXPECT_EQ(Column(editor), (Names{"A", "B", "C"}));
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{});
  EXPECT_EQ(harness::DialogItemText(editor, IDC_ITEM_NAME), "");
  HWND header = reinterpret_cast<HWND>(SendMessageA(DialogList(editor), LVM_GETHEADER, 0, 0));
  char text[64] = {};
  HDITEMA column{};
  column.mask = HDI_TEXT | HDI_WIDTH;
  column.pszText = text;
  column.cchTextMax = sizeof text;
  SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ(text, "交換項目名");
  EXPECT_EQ(column.cxy, 344);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ItemEditorTest, EmptyTableGivesEmptyListAndOkEmptiesAllPlaces) {
  model_.exchangeTable.items[0].oldNames[0].Store("stray");  // pairs under an empty name
  model_.exchangeTable.items[7].name.Store("hidden");
  HWND editor = OpenItemEditor();
  EXPECT_EQ(Column(editor), Names{});
  Press(editor, IDC_DIALOG_OK);
  EXPECT_FALSE(IsWindow(editor));
  for (int place = 0; place < kMaxItems; ++place) ASSERT_TRUE(PlaceIsEmpty(place)) << place;
}

TEST_F(ItemEditorTest, FullTableGivesHundredRowsAndRefusesTheHundredAndFirst) {
  PutItems(kMaxItems, 2);
  HWND editor = OpenItemEditor();
  ASSERT_EQ(Column(editor).size(), 100u);
  EXPECT_EQ(Column(editor)[99], "item99");
  // A message box is modal, so the answer to it is registered before the press that brings it up.
  watcher_.ExpectMessageBox("交換項目の編集", IDOK);
  SetText(editor, IDC_ITEM_NAME, "one more");
  Press(editor, IDC_ITEM_ADD);
  ASSERT_EQ(watcher_.Shown().size(), 1u);
  EXPECT_EQ(watcher_.Shown()[0].text, "交換項目は100個までです。");
  EXPECT_EQ(watcher_.Shown()[0].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(Column(editor).size(), 100u);
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames().size(), 100u);
  // The refused add must not spill into the last place: item99 still has its own two pairs.
  EXPECT_EQ(StoredPairs(99), OwnPairs("item99", 2));
}

TEST_F(ItemEditorTest, ButtonsWithoutTextOrSelectionChangeNothing) {
  struct Case {
    const char* what;
    const char* typed;
    int clickedRow;  // -1: none
    int button;
  };
  const Case cases[] = {
      {"rewrite, empty box, row selected", "", 1, IDC_ITEM_REWRITE},
      {"rewrite, text, nothing selected", "X", -1, IDC_ITEM_REWRITE},
      {"add, empty box, row selected", "", 1, IDC_ITEM_ADD},
      {"add, empty box", "", -1, IDC_ITEM_ADD},
      {"read, nothing selected", "typed", -1, IDC_ITEM_READ},
      {"delete, nothing selected", "", -1, IDC_ITEM_DELETE},
  };
  PutItems(3, 1);
  // The table is filled once for all cases. Each case ends with OK, so the check of the stored
  // names also proves that the next case starts from A, B, C.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND editor = OpenItemEditor();
    // The text goes in before the click, so the later check of the box also shows that selecting a
    // row does not copy its name there. In the first case row 1 (B) is selected and the box stays
    // empty.
    SetText(editor, IDC_ITEM_NAME, c.typed);
    if (c.clickedRow >= 0) ClickRow(editor, c.clickedRow);
    Press(editor, c.button);
    EXPECT_EQ(Column(editor), (Names{"A", "B", "C"}));
    EXPECT_EQ(harness::DialogItemText(editor, IDC_ITEM_NAME), c.typed);
    EXPECT_EQ(MarkedRows(editor), c.clickedRow >= 0 ? std::vector<int>{c.clickedRow} : std::vector<int>{});
    Press(editor, IDC_DIALOG_OK);
    EXPECT_EQ(StoredNames(), (Names{"A", "B", "C"}));
  }
}

TEST_F(ItemEditorTest, FilesWithNothingSelectedOpensNothing) {
  PutItems(2, 1);
  HWND editor = OpenItemEditor();
  Press(editor, IDC_ITEM_FILES);
  EXPECT_EQ(WindowsWithCaption("ファイル交換の編集").size(), 0u);
}

TEST_F(ItemEditorTest, ReadCopiesTheSelectedNameAndKeepsTheSelection) {
  PutItems(3, 1);
  HWND editor = OpenItemEditor();
  ClickRow(editor, 1);
  Press(editor, IDC_ITEM_READ);
  EXPECT_EQ(harness::DialogItemText(editor, IDC_ITEM_NAME), "B");
  // Rewrite acts on the selected row, so row 1 has to stay selected for the name to be read,
  // changed and written back without another click.
  EXPECT_EQ(MarkedRows(editor), std::vector<int>{1});
}

// Rewrite changes only the name of the row. Place 1 ends up with the new name and B's two pairs,
// because pairs belong to the row and not to the text of its name. The mark goes away, so a second
// Rewrite needs a new click, while the typed text stays in the box.
TEST_F(ItemEditorTest, RewriteReplacesTheSelectedNameAndUnmarksIt) {
  PutItems(3, 2);
  HWND editor = OpenItemEditor();
  ClickRow(editor, 1);
  SetText(editor, IDC_ITEM_NAME, "新しい名前");
  Press(editor, IDC_ITEM_REWRITE);
  EXPECT_EQ(Column(editor), (Names{"A", "新しい名前", "C"}));
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{});
  EXPECT_EQ(harness::DialogItemText(editor, IDC_ITEM_NAME), "新しい名前");
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "新しい名前", "C"}));
  EXPECT_EQ(StoredPairs(1), OwnPairs("B", 2)) << "a renamed item keeps its pairs";
}

TEST_F(ItemEditorTest, RowMarkingFollowsEveryClick) {
  PutItems(3, 1);
  HWND editor = OpenItemEditor();
  ClickRow(editor, 0);
  EXPECT_EQ(MarkedRows(editor), std::vector<int>{0});
  ClickRow(editor, 2);  // single selection: row 0 loses its marks
  EXPECT_EQ(MarkedRows(editor), std::vector<int>{2});
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{2});
}

// Names need not be unique, and Add appends at the end whatever row is selected. The selected row
// A is no template either: both new items start without pairs.
TEST_F(ItemEditorTest, AddingTheSameNameTwiceStoresTwoItems) {
  PutItems(1, 1);
  HWND editor = OpenItemEditor();
  ClickRow(editor, 0);
  SetText(editor, IDC_ITEM_NAME, "Same");
  Press(editor, IDC_ITEM_ADD);
  Press(editor, IDC_ITEM_ADD);
  EXPECT_EQ(Column(editor), (Names{"A", "Same", "Same"}));
  EXPECT_EQ(MarkedRows(editor), std::vector<int>{0}) << "the selection stays";
  EXPECT_EQ(harness::DialogItemText(editor, IDC_ITEM_NAME), "Same");
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "Same", "Same"}));
  EXPECT_EQ(StoredPairs(0), OwnPairs("A", 1));
  EXPECT_EQ(StoredPairs(1), Pairs{});
  EXPECT_EQ(StoredPairs(2), Pairs{});
}

TEST_F(ItemEditorTest, DeletingTheLastOfThreeLeavesTwoItemsAndAnEmptyThirdPlace) {
  PutItems(3, 3);
  HWND editor = OpenItemEditor();
  ClickRow(editor, 2);
  Press(editor, IDC_ITEM_DELETE);
  EXPECT_EQ(Column(editor), (Names{"A", "B"}));
  EXPECT_EQ(SelectedRows(editor), std::vector<int>{});
  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "B"}));
  EXPECT_TRUE(PlaceIsEmpty(2));
  // A new editor reads the table again, so this also shows that the shortened list was really
  // stored.
  EXPECT_EQ(Column(OpenItemEditor()), (Names{"A", "B"}));
}

TEST_F(ItemEditorTest, DeletingAMiddleItemKeepsEveryLaterItemsOwnPairs) {
  PutItems(4, 2);
  model_.exchangeTable.items[3].oldNames[2].Store("D-only-old");  // D has three pairs, one one-sided
  HWND editor = OpenItemEditor();
  ClickRow(editor, 1);
  Press(editor, IDC_ITEM_DELETE);
  EXPECT_EQ(Column(editor), (Names{"A", "C", "D"}));
  EXPECT_EQ(RowsWithAnyMark(editor), std::vector<int>{}) << "the row that moved up is not marked";

  // "ファイル" on a row that moved up edits that row's own pairs.
  HWND pairs = OpenPairEditor(editor, 1);
  EXPECT_EQ(Column(pairs, 0), (Names{"C-old0", "C-old1"}));
  Press(pairs, IDC_PAIR_CANCEL);

  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "C", "D"}));
  EXPECT_EQ(StoredPairs(0), OwnPairs("A", 2));
  EXPECT_EQ(StoredPairs(1), OwnPairs("C", 2));
  Pairs d = OwnPairs("D", 2);
  d.emplace_back("D-only-old", "");
  EXPECT_EQ(StoredPairs(2), d);
  EXPECT_TRUE(PlaceIsEmpty(3));
}

TEST_F(ItemEditorTest, EveryWayOfClosingWithoutOkLeavesTheTableAsItWas) {
  PutItems(3, 2);
  // The table is not refilled between the ways of closing: each one has to leave it intact for the
  // next.
  for (const ClosingWay& c : WaysToClose("Cancel", IDC_ITEM_CANCEL, IDC_ITEM_NAME)) {
    SCOPED_TRACE(c.what);
    HWND editor = OpenItemEditor();
    ClickRow(editor, 0);
    SetText(editor, IDC_ITEM_NAME, "Z");
    Press(editor, IDC_ITEM_REWRITE);
    Press(editor, IDC_ITEM_ADD);
    // Rewrite took the mark off row 0 and Add selects nothing, so Delete needs this click.
    ClickRow(editor, 1);
    Press(editor, IDC_ITEM_DELETE);
    // A, B, C becomes Z, B, C by the rewrite, Z, B, C, Z by the add, and Z, C, Z once row 1 is
    // deleted.
    ASSERT_EQ(Column(editor), (Names{"Z", "C", "Z"}));
    c.close(editor);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(StoredNames(), (Names{"A", "B", "C"}));
    for (int place = 0; place < 3; ++place)
      EXPECT_EQ(StoredPairs(place), OwnPairs(std::string(1, static_cast<char>('A' + place)), 2));
  }
}

// Each editor takes its rows from the table when it opens and does not notice later changes. The
// last OK wins as a whole, with no merging: the second editor writes A and B and empties place 2,
// where the first one had stored its new item.
TEST_F(ItemEditorTest, EditorsOpenedTwiceWorkOnTheirOwnLists) {
  PutItems(2, 1);
  HWND first = OpenItemEditor();
  HWND second = OpenItemEditor();
  ASSERT_NE(first, second);
  EXPECT_EQ(GetWindow(first, GW_OWNER), window_);
  SetText(first, IDC_ITEM_NAME, "first");
  Press(first, IDC_ITEM_ADD);
  EXPECT_EQ(Column(second), (Names{"A", "B"}));
  Press(first, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "B", "first"}));
  Press(second, IDC_DIALOG_OK);  // writes its list over the table
  EXPECT_EQ(StoredNames(), (Names{"A", "B"}));
  EXPECT_TRUE(PlaceIsEmpty(2));
}

// B is already in the table, so the file editor's OK stores its pairs there directly. The item
// editor's Cancel drops only its own list and must not take these pairs back.
TEST_F(ItemEditorTest, PairsStoredByAFileEditorSurviveTheItemEditorsCancel) {
  PutItems(2, 1);
  HWND editor = OpenItemEditor();
  HWND pairs = OpenPairEditor(editor, 1);
  EXPECT_EQ(GetWindow(pairs, GW_OWNER), editor);
  SetText(pairs, IDC_PAIR_OLD_NAME, "x.dll");
  Press(pairs, IDC_PAIR_ADD);
  Press(pairs, IDC_DIALOG_OK);
  Press(editor, IDC_ITEM_CANCEL);
  EXPECT_EQ(StoredPairs(1), (Pairs{{"B-old0", "B-new0"}, {"x.dll", ""}}));
  EXPECT_EQ(StoredNames(), (Names{"A", "B"}));
}

TEST_F(ItemEditorTest, AFileEditorOutlivesTheItemEditorAndStillStores) {
  struct Case {
    const char* what;
    int closeButton;
  };
  for (const Case& c : {Case{"Cancel", IDC_ITEM_CANCEL}, Case{"OK", IDC_DIALOG_OK}}) {
    SCOPED_TRACE(c.what);
    MemoryFileList none;  // the main window's rows stay
    ClearModel(model_, none);
    PutItems(2, 1);
    HWND editor = OpenItemEditor();
    HWND pairs = OpenPairEditor(editor, 0);
    Press(editor, c.closeButton);
    EXPECT_FALSE(IsWindow(editor));
    ASSERT_TRUE(IsWindow(pairs));
    EXPECT_TRUE(IsWindowVisible(pairs));
    SetText(pairs, IDC_PAIR_OLD_NAME, "late.dll");
    Press(pairs, IDC_PAIR_ADD);
    Press(pairs, IDC_DIALOG_OK);
    EXPECT_FALSE(IsWindow(pairs));
    EXPECT_EQ(StoredPairs(0), (Pairs{{"A-old0", "A-new0"}, {"late.dll", ""}}));
  }
}

// B's file editor is opened while B is in place 1, and the item editor's OK then moves C there. At
// its own OK the file editor finds no B and drops the pairs. Storing by the remembered place
// number would put B-old0 and lost.dll over C's pairs.
TEST_F(ItemEditorTest, AFileEditorOnADeletedItemStoresNothingOnceTheDeleteIsStored) {
  PutItems(3, 1);
  HWND editor = OpenItemEditor();
  HWND pairs = OpenPairEditor(editor, 1);
  ClickRow(editor, 1);
  Press(editor, IDC_ITEM_DELETE);
  Press(editor, IDC_DIALOG_OK);
  SetText(pairs, IDC_PAIR_OLD_NAME, "lost.dll");
  Press(pairs, IDC_PAIR_ADD);
  Press(pairs, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "C"}));
  EXPECT_EQ(StoredPairs(0), OwnPairs("A", 1));
  EXPECT_EQ(StoredPairs(1), OwnPairs("C", 1)) << "C's pairs are not overwritten by B's editor";
  EXPECT_TRUE(PlaceIsEmpty(2));
}

// The file editor is opened when C is in place 2. Storing by that number would leave the pairs in
// a place without a name, so the place has to be looked up again when the pairs are stored.
TEST_F(ItemEditorTest, AFileEditorOnARowAfterADeleteFollowsItsNameToTheNewPlace) {
  PutItems(3, 1);
  HWND editor = OpenItemEditor();
  HWND pairs = OpenPairEditor(editor, 2);  // C
  ClickRow(editor, 0);
  Press(editor, IDC_ITEM_DELETE);
  Press(editor, IDC_DIALOG_OK);  // C moves to place 1
  SetText(pairs, IDC_PAIR_OLD_NAME, "c2.dll");
  Press(pairs, IDC_PAIR_ADD);
  Press(pairs, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"B", "C"}));
  EXPECT_EQ(StoredPairs(0), OwnPairs("B", 1));
  EXPECT_EQ(StoredPairs(1), (Pairs{{"C-old0", "C-new0"}, {"c2.dll", ""}}));
}

TEST_F(ItemEditorTest, ARowAddedSinceOpeningOwnsEmptyPairsUntilItsNameIsStored) {
  PutItems(1, 1);
  model_.exchangeTable.items[1].oldNames[0].Store("stale");  // left under an empty name
  HWND editor = OpenItemEditor();
  SetText(editor, IDC_ITEM_NAME, "New");
  Press(editor, IDC_ITEM_ADD);
  HWND pairs = OpenPairEditor(editor, 1);
  EXPECT_EQ(Column(pairs), Names{});
  SetText(pairs, IDC_PAIR_OLD_NAME, "n.dll");
  SetText(pairs, IDC_PAIR_NEW_NAME, "n2.dll");
  Press(pairs, IDC_PAIR_ADD);
  Press(pairs, IDC_DIALOG_OK);
  EXPECT_EQ(model_.exchangeTable.items[1].oldNames[0].Str(), "stale") << "no pairs without their name";

  HWND again = OpenPairEditor(editor, 1);
  EXPECT_EQ(Column(again), Names{"n.dll"}) << "a second editor on the row sees what was stored for it";
  Press(again, IDC_PAIR_CANCEL);

  Press(editor, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), (Names{"A", "New"}));
  EXPECT_EQ(StoredPairs(1), (Pairs{{"n.dll", "n2.dll"}}));
}

TEST_F(ItemEditorTest, PairsGivenToARowThatIsNeverStoredAreDropped) {
  PutItems(1, 1);
  HWND editor = OpenItemEditor();
  SetText(editor, IDC_ITEM_NAME, "New");
  Press(editor, IDC_ITEM_ADD);
  HWND pairs = OpenPairEditor(editor, 1);
  // Cancel discards the row New while its file editor is still open. Its later OK finds neither
  // the row nor the name in the table, so n.dll is stored nowhere and place 1 stays empty.
  Press(editor, IDC_ITEM_CANCEL);
  SetText(pairs, IDC_PAIR_OLD_NAME, "n.dll");
  Press(pairs, IDC_PAIR_ADD);
  Press(pairs, IDC_DIALOG_OK);
  EXPECT_EQ(StoredNames(), Names{"A"});
  EXPECT_TRUE(PlaceIsEmpty(1));
}

TEST_F(ItemEditorTest, BothEditorsMakeTheirListViewsAtStartUp) {
  PutItems(1, 1);
  HWND items = OpenItemEditor();
  HWND pairs = OpenPairEditor(items, 0);
  struct Case {
    HWND dialog;
    int width, height;
  };
  for (const Case& c : {Case{items, 350, 200}, Case{pairs, 450, 230}}) {
    SCOPED_TRACE(c.width);
    HWND list = DialogList(c.dialog);
    ASSERT_NE(list, nullptr);
    char kind[32] = {};
    GetClassNameA(list, kind, sizeof kind);
    EXPECT_STREQ(kind, "SysListView32");
    const DWORD style = GetWindowLongA(list, GWL_STYLE);
    // The view type is a two-bit number, not a set of flags: LVS_REPORT is 1 and LVS_LIST is 3.
    // The whole LVS_TYPEMASK is compared because a test of the one bit would accept both.
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | LVS_TYPEMASK | LVS_SINGLESEL), WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL);
    // The sort styles must be off because rows are addressed by position and have to stay in table
    // order.
    EXPECT_EQ(style & (LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_SORTASCENDING | LVS_SORTDESCENDING | WS_TABSTOP), 0u);
    EXPECT_NE(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const LRESULT extended = SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    EXPECT_EQ(extended & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT place;
    GetWindowRect(list, &place);
    POINT origin{0, 0};
    // GetWindowRect gives screen coordinates, so the dialog's client origin is subtracted to get
    // the place inside the dialog.
    ClientToScreen(c.dialog, &origin);
    EXPECT_EQ((std::vector<LONG>{place.left - origin.x, place.top - origin.y, place.right - place.left,
                                 place.bottom - place.top}),
              (std::vector<LONG>{0, 0, c.width, c.height}));
  }
}

// A typed name with a character code page 932 lacks (Hangul here) could
// only be stored as some other name: Add and Rewrite of both editors refuse
// it with a message and leave the rows as they were.
TEST_F(ItemEditorTest, TypedNamesOutsideCodePage932AreRefusedWithAMessage) {
  PutItems(2, 1);
  HWND items = OpenItemEditor();
  HWND pairs = OpenPairEditor(items, 0);
  ASSERT_TRUE(items && pairs);
  const std::string refusal = "入力された文字にシフトJIS（コードページ932）にない文字があるため、扱えません。";
  const struct {
    const char* what;
    HWND dialog;
    const char* caption;
    int refusedBox;
    int button;
  } cases[] = {
      {"item add", items, "交換項目の編集", IDC_ITEM_NAME, IDC_ITEM_ADD},
      {"item rewrite", items, "交換項目の編集", IDC_ITEM_NAME, IDC_ITEM_REWRITE},
      {"pair add, old name", pairs, "ファイル交換の編集", IDC_PAIR_OLD_NAME, IDC_PAIR_ADD},
      {"pair add, new name", pairs, "ファイル交換の編集", IDC_PAIR_NEW_NAME, IDC_PAIR_ADD},
      {"pair rewrite, old name", pairs, "ファイル交換の編集", IDC_PAIR_OLD_NAME, IDC_PAIR_REWRITE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    watcher_.Clear();
    const std::vector<std::string> names = Column(c.dialog, 0), second = Column(c.dialog, 1);
    ClickRow(c.dialog, 0);
    // Every box of the dialog first gets a name that can be stored, so the box filled next is the
    // only possible reason for the refusal.
    for (int box : {IDC_ITEM_NAME, IDC_PAIR_OLD_NAME, IDC_PAIR_NEW_NAME})
      if (c.dialog == (box == IDC_ITEM_NAME ? items : pairs)) SetText(c.dialog, box, "表.txt");
    // The wide call is needed because the ANSI one could not carry this character. The hex escape
    // ends at the dot; a following hex digit would be read as part of it.
    SetDlgItemTextW(c.dialog, c.refusedBox, L"\xD55C.txt");  // 한.txt
    watcher_.ExpectMessageBox(c.caption, IDOK);
    Press(c.dialog, c.button);
    // The parentheses make a std::string first: two plain char pointers cannot be added.
    EXPECT_EQ(Captions(watcher_.Shown()), (std::vector<std::string>{c.caption + ("|" + refusal)}));
    EXPECT_EQ(Column(c.dialog, 0), names);
    EXPECT_EQ(Column(c.dialog, 1), second);
  }
}
