// Small helpers to build models for the tests.
#pragma once

#include <memory>
#include <string>

#include "authoring/core/exchange_model.h"
#include "tests/support/memory_file_list.h"

inline std::unique_ptr<AuthoringModel> NewModel() { return std::make_unique<AuthoringModel>(); }

// There is no range check here: item must stay below kMaxItems and pair below kMaxPairs. An empty
// string for one side makes a one-sided pair.
inline void SetPair(AuthoringModel& model, int item, int pair, const std::string& oldName, const std::string& newName) {
  model.exchangeTable.items[item].oldNames[pair].Store(oldName);
  model.exchangeTable.items[item].newNames[pair].Store(newName);
}

// Compares every slot of the table and not only those before the first empty name, so a leftover
// behind a gap counts as a difference too.
inline bool SameItems(const ExchangeTable& a, const ExchangeTable& b) {
  for (int i = 0; i < kMaxItems; ++i) {
    if (a.items[i].name != b.items[i].name || a.items[i].oldNames != b.items[i].oldNames ||
        a.items[i].newNames != b.items[i].newNames)
      return false;
  }
  return true;
}

inline bool SameTitles(const TitleBlock& a, const TitleBlock& b) {
  return a.title == b.title && a.comment1 == b.comment1 && a.comment2 == b.comment2 && a.creator == b.creator;
}

// The search resumes one byte after each hit, so overlapping matches count: "aa" is found twice in
// "aaa".
inline std::size_t CountOccurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// The 100 × 100 model with every text at full length.
inline std::unique_ptr<AuthoringModel> FullModel() {
  auto model = NewModel();
  model->titleBlock.title.Store(std::string(255, 'T'));
  for (int i = 0; i < kMaxItems; ++i) {
    model->exchangeTable.items[i].name.Store("item" + std::to_string(i) + std::string(240, 'n'));
    // With j below 100, i * 100 + j gives each pair its own number, such as 307 for item 3, pair
    // 7, so a pair read into the wrong slot shows up in SameItems.
    for (int j = 0; j < kMaxPairs; ++j)
      SetPair(*model, i, j, "old" + std::to_string(i * 100 + j) + std::string(245, 'o'),
              "new" + std::to_string(i * 100 + j) + std::string(245, 'w'));
  }
  return model;
}
