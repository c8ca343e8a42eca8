/*
 * Checks how edited item rows are written back to the exchange table while pairs stay with the
 * right name. An editor holds parallel lists of names and owners, and an owner tells which table
 * place its pairs live in, or that the row is not stored yet or is gone. StoreItems writes the
 * rows in list order and updates the places of the owners in the shared PairOwners, including
 * those held by other editors. Pair editors go through LoadOwnedPairs and StoreOwnedPairs, so they
 * follow a row when it moves.
 */
#include "authoring/core/item_store.h"

#include <gtest/gtest.h>

#include <string>

#include "model_fixture.h"

namespace {
// Items "A", "B", ... each with pairs "<name>-old<j>" / "<name>-new<j>".
std::unique_ptr<AuthoringModel> ModelWithItems(int count, int pairs) {
  auto model = NewModel();
  for (int i = 0; i < count; ++i) {
    const std::string name(1, static_cast<char>('A' + i));
    model->exchangeTable.items[i].name.Store(name);
    for (int j = 0; j < pairs; ++j) SetPair(*model, i, j, name + "-old" + std::to_string(j), name + "-new" + std::to_string(j));
  }
  return model;
}

// What an item editor holds after Fill: one owner per stored name.
struct EditorRows {
  // Both lists are parallel: index r in one belongs to index r in the other, so rows are added and
  // erased in both together.
  std::vector<Text256> names;
  std::vector<PairOwnerRef> owners;

  static EditorRows Fill(PairOwners& all, const ExchangeTable& table) {
    EditorRows rows;
    // Row p starts out owning place p, because the named items are the unbroken run at the start
    // of the table.
    for (int p = 0; p < CountNamedItems(table); ++p) rows.Add(table.items[p].name.Str(), all.Create(p));
    return rows;
  }
  void Add(const std::string& name, PairOwnerRef owner) {
    names.emplace_back(name);
    owners.push_back(std::move(owner));
  }
  void Delete(int row) {
    // This must come before the erase, which removes the reference it reads. An owner not stored
    // yet becomes kGone here, while one with a table place keeps it until StoreItems.
    DropUnstoredOwner(*owners[row]);
    names.erase(names.begin() + row);
    owners.erase(owners.begin() + row);
  }
};

std::unique_ptr<PairList> OnePair(const std::string& oldName, const std::string& newName) {
  auto pairs = std::make_unique<PairList>();
  pairs->oldNames[0].Store(oldName);
  pairs->newNames[0].Store(newName);
  return pairs;
}

void ExpectOwnPairs(const ExchangeItem& item, const std::string& name, int pairs) {
  EXPECT_EQ(item.name.View(), name);
  // The exact count also catches pairs left over from an item that held this place before.
  EXPECT_EQ(CountUsedPairs(item), pairs) << name;
  for (int j = 0; j < pairs; ++j) {
    EXPECT_EQ(item.oldNames[j].View(), name + "-old" + std::to_string(j));
    EXPECT_EQ(item.newNames[j].View(), name + "-new" + std::to_string(j));
  }
}

void ExpectEmptyFrom(const ExchangeTable& table, int first) {
  for (int p = first; p < kMaxItems; ++p) {
    // ASSERT stops at the first leftover instead of reporting thousands, but it leaves just this
    // helper; the calling test goes on.
    ASSERT_TRUE(table.items[p].name.Empty()) << p;
    for (int j = 0; j < kMaxPairs; ++j) ASSERT_TRUE(IsPairEmpty(table.items[p], j)) << p << "/" << j;
  }
}
}  // namespace

TEST(ItemStore, UnchangedRowsStoreTheTableAsItWas) {
  PairOwners owners;  // those of the editors this test opens
  auto model = ModelWithItems(3, 2);
  // The copy is needed because StoreItems overwrites the table in place.
  auto before = NewModel();
  *before = *model;
  EditorRows rows = EditorRows::Fill(owners, model->exchangeTable);
  StoreItems(model->exchangeTable, owners, rows.names, rows.owners);
  EXPECT_TRUE(SameItems(model->exchangeTable, before->exchangeTable));
}

TEST(ItemStore, DeletingAnyRowKeepsEveryOtherNameWithItsOwnPairs) {
  PairOwners owners;  // those of the editors this test opens
  for (int deleted = 0; deleted < 3; ++deleted) {
    SCOPED_TRACE(deleted);
    // The pair count differs per round (2, 3, 4), so the check does not rest on one fixed number
    // of pairs.
    auto model = ModelWithItems(3, 2 + deleted);
    EditorRows rows = EditorRows::Fill(owners, model->exchangeTable);
    rows.Delete(deleted);
    StoreItems(model->exchangeTable, owners, rows.names, rows.owners);
    // Counts the surviving rows: with row 1 deleted, i runs over 0 and 2 while place runs over 0
    // and 1, so C is expected at place 1.
    int place = 0;
    for (int i = 0; i < 3; ++i)
      if (i != deleted) ExpectOwnPairs(model->exchangeTable.items[place++], std::string(1, 'A' + i), 2 + deleted);
    ExpectEmptyFrom(model->exchangeTable, 2);
  }
}

TEST(ItemStore, OwnersFollowTheirNamesToTheNewPlaces) {
  PairOwners owners;  // those of the editors this test opens
  auto model = ModelWithItems(4, 1);
  EditorRows rows = EditorRows::Fill(owners, model->exchangeTable);
  // These copies refer to the same owners as the rows, so they stay usable after a row is erased
  // and show the place changes made by StoreItems.
  PairOwnerRef onC = rows.owners[2];        // a pair editor open on "C"
  PairOwnerRef onB = rows.owners[1];        // and one on "B", about to be deleted
  // This owner is not in the rows passed to StoreItems; it can be updated just because it was
  // created in the same PairOwners.
  PairOwnerRef otherOnD = owners.Create(3);  // another editor's row "D"
  rows.Delete(1);
  EXPECT_EQ(onB->place, 1) << "a deleted row still owns its place until Store";
  // Stores A, C, D: C moves from place 2 to 1 and D from 3 to 2, while B has no row left and its
  // owner becomes kGone.
  StoreItems(model->exchangeTable, owners, rows.names, rows.owners);
  EXPECT_EQ(onC->place, 1);
  EXPECT_EQ(otherOnD->place, 2);
  EXPECT_EQ(onB->place, kGone);

  // Writing by the old place 2 would overwrite D here; the owner now leads to C at place 1.
  StoreOwnedPairs(model->exchangeTable, *onC, *OnePair("c-old", "c-new"));
  StoreOwnedPairs(model->exchangeTable, *onB, *OnePair("b-old", "b-new"));  // its name is gone: dropped
  EXPECT_EQ(model->exchangeTable.items[1].name.View(), "C");
  EXPECT_EQ(model->exchangeTable.items[1].oldNames[0].View(), "c-old");
  ExpectOwnPairs(model->exchangeTable.items[0], "A", 1);
  ExpectOwnPairs(model->exchangeTable.items[2], "D", 1);
  ExpectEmptyFrom(model->exchangeTable, 3);
}

TEST(ItemStore, PairsOfANewRowWaitForItsNameAndThenGoToItsPlace) {
  PairOwners owners;  // those of the editors this test opens
  auto model = ModelWithItems(1, 1);
  EditorRows rows = EditorRows::Fill(owners, model->exchangeTable);
  // kNotStored marks a row without a table place, so its pairs have to be kept with the owner for
  // now.
  rows.Add("New", owners.Create(kNotStored));
  PairOwnerRef onNew = rows.owners[1];

  PairList opened;
  // Text put in beforehand shows that loading empty pairs really overwrites the caller's list
  // instead of leaving it untouched.
  opened.oldNames[0].Store("stale");
  LoadOwnedPairs(model->exchangeTable, *onNew, opened);
  EXPECT_TRUE(IsPairEmpty(model->exchangeTable.items[1], 0));
  EXPECT_TRUE(opened.oldNames[0].Empty()) << "a new row owns empty pairs";

  StoreOwnedPairs(model->exchangeTable, *onNew, *OnePair("x-old", "x-new"));
  EXPECT_TRUE(IsPairEmpty(model->exchangeTable.items[1], 0)) << "nothing reaches the table before the name";
  LoadOwnedPairs(model->exchangeTable, *onNew, opened);
  EXPECT_EQ(opened.oldNames[0].View(), "x-old") << "a second pair editor on the row sees them";

  // Gives the new row place 1 and moves the waiting pairs there along with the name.
  StoreItems(model->exchangeTable, owners, rows.names, rows.owners);
  EXPECT_EQ(model->exchangeTable.items[1].name.View(), "New");
  EXPECT_EQ(model->exchangeTable.items[1].oldNames[0].View(), "x-old");
  EXPECT_EQ(model->exchangeTable.items[1].newNames[0].View(), "x-new");
  EXPECT_EQ(onNew->place, 1);

  // A pair editor still open on the row now stores straight into its place.
  StoreOwnedPairs(model->exchangeTable, *onNew, *OnePair("y-old", ""));
  EXPECT_EQ(model->exchangeTable.items[1].oldNames[0].View(), "y-old");
  ExpectOwnPairs(model->exchangeTable.items[0], "A", 1);
}

TEST(ItemStore, PairsOfARowThatIsNeverStoredAreDropped) {
  PairOwners owners;  // those of the editors this test opens
  struct Case {
    const char* what;
    bool deleteRow;  // deleted before Store, or its editor closed without OK
  };
  for (const Case& c : {Case{"deleted", true}, Case{"editor cancelled", false}}) {
    SCOPED_TRACE(c.what);
    auto model = ModelWithItems(2, 1);
    auto before = NewModel();
    *before = *model;
    EditorRows rows = EditorRows::Fill(owners, model->exchangeTable);
    rows.Add("New", owners.Create(kNotStored));
    // Kept so the owner can still be used after its row is deleted, as a pair editor left open
    // would do.
    PairOwnerRef onNew = rows.owners[2];
    if (c.deleteRow) {
      rows.Delete(2);
      StoreOwnedPairs(model->exchangeTable, *onNew, *OnePair("x", "y"));
      StoreItems(model->exchangeTable, owners, rows.names, rows.owners);
    } else {
      // A cancelled editor drops its new owners without calling StoreItems, so the table must stay
      // as it was.
      DropUnstoredOwner(*onNew);
      StoreOwnedPairs(model->exchangeTable, *onNew, *OnePair("x", "y"));
    }
    EXPECT_EQ(onNew->place, kGone);
    EXPECT_TRUE(SameItems(model->exchangeTable, before->exchangeTable));
  }
}

TEST(ItemStore, EqualNamesAreTwoItemsEachWithItsOwnPairs) {
  PairOwners owners;  // those of the editors this test opens
  auto model = NewModel();
  EditorRows rows;
  rows.Add("Same", owners.Create(kNotStored));
  rows.Add("Same", owners.Create(kNotStored));
  // Pairs go to the second row alone: a store that looked items up by name could hand them to the
  // first "Same" instead.
  StoreOwnedPairs(model->exchangeTable, *rows.owners[1], *OnePair("second", ""));
  StoreItems(model->exchangeTable, owners, rows.names, rows.owners);
  EXPECT_EQ(CountNamedItems(model->exchangeTable), 2);
  EXPECT_EQ(CountUsedPairs(model->exchangeTable.items[0]), 0);
  EXPECT_EQ(model->exchangeTable.items[1].oldNames[0].View(), "second");
}

TEST(ItemStore, EmptyListEmptiesAllPlacesAndFullListFillsAll) {
  PairOwners owners;  // those of the editors this test opens
  auto model = FullModel();
  // With no rows, all places must be emptied, names and pairs alike.
  StoreItems(model->exchangeTable, owners, {}, {});
  ExpectEmptyFrom(model->exchangeTable, 0);

  auto full = FullModel();
  EditorRows rows = EditorRows::Fill(owners, full->exchangeTable);
  // Makes sure the table is full, so that the store below has to handle the last place as well.
  ASSERT_EQ(rows.names.size(), 100u);
  auto before = FullModel();
  StoreItems(full->exchangeTable, owners, rows.names, rows.owners);
  EXPECT_TRUE(SameItems(full->exchangeTable, before->exchangeTable));
}

TEST(ItemStore, OwnersOfAnotherEditorThatLostTheirPlaceTakeEmptyPairsAtItsStore) {
  PairOwners owners;  // those of the editors this test opens
  auto model = ModelWithItems(3, 1);
  EditorRows first = EditorRows::Fill(owners, model->exchangeTable);
  EditorRows second = EditorRows::Fill(owners, model->exchangeTable);
  // Removes A, so the store that follows moves B to place 0 and C to place 1, also for the second
  // editor's owners.
  first.Delete(0);
  StoreItems(model->exchangeTable, owners, first.names, first.owners);  // B, C
  EXPECT_EQ(second.owners[0]->place, kGone);
  EXPECT_EQ(second.owners[2]->place, 1);

  // The second editor still lists A, B, C and writes them over the table.
  StoreItems(model->exchangeTable, owners, second.names, second.owners);
  EXPECT_EQ(model->exchangeTable.items[0].name.View(), "A");
  EXPECT_EQ(CountUsedPairs(model->exchangeTable.items[0]), 0) << "A's pairs went with the first editor's delete";
  ExpectOwnPairs(model->exchangeTable.items[1], "B", 1);
  ExpectOwnPairs(model->exchangeTable.items[2], "C", 1);
}
