#include "applier/core/undo_texts.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace applier;

TEST(UndoTexts, BothLanguagesGiveEveryText) {
  // The tables are filled by position: a text left out would leave the last
  // ones empty, and a misplaced one would show in the other language.
  constexpr std::size_t kTexts = sizeof(UndoTexts) / sizeof(const char*);
  const auto* japanese = reinterpret_cast<const char* const*>(&UndoTextsFor(true));
  const auto* english = reinterpret_cast<const char* const*>(&UndoTextsFor(false));
  for (std::size_t i = 0; i < kTexts; ++i) {
    ASSERT_NE(japanese[i], nullptr) << i;
    ASSERT_NE(english[i], nullptr) << i;
    EXPECT_GT(std::strlen(japanese[i]), 0u) << i;
    EXPECT_GT(std::strlen(english[i]), 0u) << i;
  }
  EXPECT_STREQ(UndoTextsFor(true).logKept, "そのまま: ");
  EXPECT_STREQ(UndoTextsFor(false).logKept, "left as it is: ");
  EXPECT_STREQ(UndoTextsFor(true).restoreButton, "元に戻す");
  EXPECT_STREQ(UndoTextsFor(false).restoreButton, "Undo");
}
