/*
 * Rebuilds the exchange table when its list of names changes, so that pairs stay with their names
 * through renaming and reordering. A shared PairOwner is the link: its place says which table row
 * to read or write, and its pending list holds pairs until the row is stored. StoreItems composes
 * the new table first and then moves the owners, so later loads and stores through them reach the
 * new rows.
 */
#include "authoring/core/item_store.h"

#include <algorithm>

namespace {
void CopyPairs(const PairList& from, ExchangeItem& to) {
  to.oldNames = from.oldNames;
  to.newNames = from.newNames;
}

void ClearPairs(ExchangeItem& item) {
  for (Text256& text : item.oldNames) text.Clear();
  for (Text256& text : item.newNames) text.Clear();
}
}  // namespace

PairOwnerRef PairOwners::Create(int place) {
  // Dropping expired entries here keeps the list from growing with every owner ever made.
  owners_.erase(std::remove_if(owners_.begin(), owners_.end(), [](const auto& o) { return o.expired(); }),
                owners_.end());
  auto owner = std::make_shared<PairOwner>();
  owner->place = place;
  owners_.push_back(owner);
  return owner;
}

void PairOwners::MoveAll(const std::array<int, kMaxItems>& newPlace) {
  for (const auto& weak : owners_) {
    const PairOwnerRef owner = weak.lock();
    // Negative places index nothing, so unstored and gone owners keep their state.
    if (owner && owner->place >= 0 && owner->place < kMaxItems) owner->place = newPlace[owner->place];
  }
}

void LoadOwnedPairs(const ExchangeTable& table, const PairOwner& owner, PairList& pairs) {
  if (owner.place >= 0 && owner.place < kMaxItems) {
    pairs.oldNames = table.items[owner.place].oldNames;
    pairs.newNames = table.items[owner.place].newNames;
  } else if (owner.pending) {
    pairs = *owner.pending;
  } else {
    for (Text256& text : pairs.oldNames) text.Clear();
    for (Text256& text : pairs.newNames) text.Clear();
  }
}

void StoreOwnedPairs(ExchangeTable& table, PairOwner& owner, const PairList& pairs) {
  if (owner.place >= 0 && owner.place < kMaxItems)
    CopyPairs(pairs, table.items[owner.place]);
  else if (owner.place == kNotStored)
    owner.pending = std::make_unique<PairList>(pairs);
}

void StoreItems(ExchangeTable& table, PairOwners& all, const std::vector<Text256>& names,
                const std::vector<PairOwnerRef>& owners) {
  // The table being rebuilt: 5 MB, never on a stack; nothing below throws.
  ExchangeTable* const rebuilt = new ExchangeTable;
  const int count = static_cast<int>(std::min({names.size(), owners.size(), static_cast<std::size_t>(kMaxItems)}));
  std::array<int, kMaxItems> newPlace;
  newPlace.fill(kGone);
  for (int i = 0; i < count; ++i) {
    ExchangeItem& item = rebuilt->items[i];
    item.name.Store(names[i].View());
    const PairOwner& owner = *owners[i];
    // Reads come from the old table, so row order does not matter: rows owning places 2 and 0 give
    // newPlace[2] = 0 and newPlace[0] = 1, and place 1 stays kGone.
    if (owner.place >= 0 && owner.place < kMaxItems) {
      item.oldNames = table.items[owner.place].oldNames;
      item.newNames = table.items[owner.place].newNames;
      newPlace[owner.place] = i;
    } else if (owner.pending) {
      CopyPairs(*owner.pending, item);
    } else {
      ClearPairs(item);
    }
  }
  for (int i = count; i < kMaxItems; ++i) {
    rebuilt->items[i].name.Clear();
    ClearPairs(rebuilt->items[i]);
  }
  table = *rebuilt;
  delete rebuilt;

  // Owners of other editors follow their names too; a place that lost its
  // name takes no more pairs.
  all.MoveAll(newPlace);
  // Has to follow MoveAll: an owner already set from 2 to 0 would be moved again, to newPlace[0].
  // It also gives rows not stored before, which MoveAll skips, their first place.
  for (int i = 0; i < count; ++i) {
    owners[i]->place = i;
    owners[i]->pending.reset();
  }
}

void DropUnstoredOwner(PairOwner& owner) {
  if (owner.place != kNotStored) return;
  owner.place = kGone;
  owner.pending.reset();
}
