#include "applier/core/item_choice.h"

#include <gtest/gtest.h>

#include <memory>

using namespace applier;

namespace {

std::unique_ptr<ExchangeTable> Table(std::initializer_list<const char*> names) {
  auto table = std::make_unique<ExchangeTable>();
  int i = 0;
  for (const char* name : names) table->items[i++].name.Store(name);
  return table;
}

}  // namespace

TEST(ItemChoice, CountsTheLeadingNamedRecords) {
  EXPECT_EQ(CountNamedItems(*Table({})), 0);
  EXPECT_EQ(CountNamedItems(*Table({"a", "b", "c"})), 3);
  auto gap = Table({"a", "", "c"});
  EXPECT_EQ(CountNamedItems(*gap), 1);
  auto full = std::make_unique<ExchangeTable>();
  for (auto& item : full->items) item.name.Store("x");
  EXPECT_EQ(CountNamedItems(*full), 100);
}

TEST(ItemChoice, TakesTheNameThatEqualsTheTextExactly) {
  auto table = Table({"Setup", "Setup2", "Twin", "Twin", "setup"});
  struct Case {
    const char* text;
    int picked;
    int expected;
  } cases[] = {
      {"Setup", -1, 0},    // not the longer Setup2
      {"Setup2", -1, 1},
      {"setup", -1, 4},    // names are compared case-sensitively
      {"Twin", -1, 2},     // typed: the first equal name
      {"Twin", 3, 3},      // picked from the list: that very record
      {"Twin", 1, 2},      // picked, then edited to another name
      {"Set", -1, -1},     // a prefix is no name
      {"", -1, -1},
      {"Setup ", -1, -1},
      {"Setup", 7, 0},     // a picked index beyond the items is ignored
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindChosenItem(*table, 5, c.text, c.picked), c.expected) << c.text << " " << c.picked;
  EXPECT_EQ(FindChosenItem(*table, 1, "Setup2", -1), -1);  // only counted items
}
