// Pairs follow their names. Every row of an exchange item editor, and every
// file exchange editor opened on that row, share one PairOwner: the table
// place whose pairs the row owns. An item editor's Store rebuilds the table
// so that each stored name carries its own pairs, and moves every open owner
// to its name's new place, so a later pair store never lands on another name.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "authoring/core/exchange_model.h"

constexpr int kNotStored = -1;  // a row added since its editor opened
constexpr int kGone = -2;       // its name has left the table: nothing to store into

// An item's pairs apart from its name, in the item's own order.
struct PairList {
  std::array<Text256, kMaxPairs> oldNames;
  std::array<Text256, kMaxPairs> newNames;
};
static_assert(sizeof(PairList) == offsetof(ExchangeItem, pairCount) - offsetof(ExchangeItem, oldNames),
              "an item's pairs, without the name and the count");
static_assert(offsetof(PairList, newNames) == offsetof(ExchangeItem, newNames) - offsetof(ExchangeItem, oldNames),
              "the new names where the item has them");

struct PairOwner {
  int place = kNotStored;
  // Pairs stored for a row before its name was: they go in with the name.
  std::unique_ptr<PairList> pending;
};
using PairOwnerRef = std::shared_ptr<PairOwner>;

// The owners that open editors hold, so that a Store can move every one of
// them; the tool keeps one beside its model, and Store takes it.
class PairOwners {
 public:
  // A new owner of the place (or kNotStored), followed by every later Store.
  PairOwnerRef Create(int place);
  // Every owner still held by someone moves from place p to newPlace[p].
  void MoveAll(const std::array<int, kMaxItems>& newPlace);

 private:
  std::vector<std::weak_ptr<PairOwner>> owners_;
};

// The pairs a file exchange editor opens with: those of the owned place, or
// those stored for a row not yet stored, else none.
void LoadOwnedPairs(const ExchangeTable& table, const PairOwner& owner, PairList& pairs);

// A file exchange editor's OK: into the owned place (names untouched), held
// with a row not yet stored, or dropped when the name has gone.
void StoreOwnedPairs(ExchangeTable& table, PairOwner& owner, const PairList& pairs);

// An exchange item editor's OK: name i with the pairs of owners[i]; the
// places after the last name emptied, name and pairs. At most kMaxItems.
// Every other owner of `all` moves with its name.
void StoreItems(ExchangeTable& table, PairOwners& all, const std::vector<Text256>& names,
                const std::vector<PairOwnerRef>& owners);

// A row that goes without having been stored (deleted, or its editor
// closed without OK): pairs given for it have no name to go with.
void DropUnstoredOwner(PairOwner& owner);
