/*
 * Checks the fixed-size texts and tables of the authoring model: how a store cuts and pads, where
 * the used items and pairs end, what a clear leaves alone and what counts as content. The used
 * part of a table ends at its first empty entry, so later entries can hold text and still not
 * count.
 */
#include "authoring/core/exchange_model.h"

#include <gtest/gtest.h>

#include "model_fixture.h"

TEST(FixedText, StoreZeroFillsAndCutsAt255Bytes) {
  Text256 text;
  // 300 bytes are cut to 255, which leaves one of the 256 bytes for the ending zero.
  text.Store(std::string(300, 'x'));
  EXPECT_EQ(text.Length(), 255u);
  text.Store("ab");
  EXPECT_EQ(text.View(), "ab");
  for (std::size_t i = 2; i < 256; ++i) ASSERT_EQ(text.Bytes()[i], 0) << i;  // nothing of the longer text is left
}

TEST(ExchangeModel, UsedItemsEndAtFirstEmptyName) {
  auto model = NewModel();
  model->exchangeTable.items[0].name.Store("a");
  model->exchangeTable.items[1].name.Store("b");
  model->exchangeTable.items[3].name.Store("hidden");  // after the empty item 2
  EXPECT_EQ(CountNamedItems(model->exchangeTable), 2);
}

TEST(ExchangeModel, UsedPairsEndAtFirstPairWithBothNamesEmpty) {
  auto model = NewModel();
  SetPair(*model, 0, 0, "", "only-new");  // one-sided pairs count
  SetPair(*model, 0, 1, "only-old", "");
  SetPair(*model, 0, 3, "hidden", "hidden");
  EXPECT_EQ(CountUsedPairs(model->exchangeTable.items[0]), 2);
  // Filling the gap at index 2 joins the two runs, so the count jumps from 2 to 4 and the pair at
  // index 3 becomes visible.
  SetPair(*model, 0, 2, "x", "y");
  EXPECT_EQ(CountUsedPairs(model->exchangeTable.items[0]), 4);
}

TEST(ExchangeModel, ClearModelEmptiesEverythingButTheGlobalTexts) {
  auto model = FullModel();
  model->projectPath.Store("C:\\p.ini");
  model->lastUsedFolder.Store("C:\\last");
  model->startFolder.Store("C:\\start");
  MemoryFileList rows;
  rows.Append("a.dll", "C:\\New", "1", "2000/01/01 00:00");
  ClearModel(*model, rows);
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_TRUE(SameTitles(model->titleBlock, TitleBlock{}));
  EXPECT_TRUE(SameItems(model->exchangeTable, NewModel()->exchangeTable));
  EXPECT_EQ(model->projectPath.View(), "C:\\p.ini");
  EXPECT_EQ(model->lastUsedFolder.View(), "C:\\last");
  EXPECT_EQ(model->startFolder.View(), "C:\\start");
}

TEST(ExchangeModel, ModelHasContentLooksAtRowsAndItemZeroOnly) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer, so a case can carry its
    // own way of filling the model and the rows.
    void (*fill)(AuthoringModel&, MemoryFileList&);
    bool expected;
  } cases[] = {
      {"empty", [](AuthoringModel&, MemoryFileList&) {}, false},
      {"title block only",
       [](AuthoringModel& m, MemoryFileList&) {
         m.titleBlock.title.Store("T");
         m.titleBlock.comment1.Store("c");
         m.titleBlock.creator.Store("K");
       },
       false},
      {"item 1 only", [](AuthoringModel& m, MemoryFileList&) { m.exchangeTable.items[1].name.Store("x"); }, false},
      {"a row", [](AuthoringModel&, MemoryFileList& r) { r.Append("a", "C:", "0", ""); }, true},
      {"item 0 name", [](AuthoringModel& m, MemoryFileList&) { m.exchangeTable.items[0].name.Store("x"); }, true},
      {"item 0 old name", [](AuthoringModel& m, MemoryFileList&) { SetPair(m, 0, 0, "o", ""); }, true},
      {"item 0 new name", [](AuthoringModel& m, MemoryFileList&) { SetPair(m, 0, 0, "", "n"); }, true},
  };
  for (const Case& c : cases) {
    // A fresh model and row list per case keep one case's content from making the next one true.
    auto model = NewModel();
    MemoryFileList rows;
    c.fill(*model, rows);
    EXPECT_EQ(ModelHasContent(*model, rows), c.expected) << c.what;
  }
}
