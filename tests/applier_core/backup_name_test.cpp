#include "applier/core/backup_name.h"

#include <gtest/gtest.h>

#include <string>

using namespace applier;

TEST(BackupName, DateTimeThenTheTitle) {
  const BackupTime time{2026, 3, 5, 9, 7, 1};
  EXPECT_EQ(MakeBackupFolderName(time, "Package").View(), "20260305-090701 Package");
  EXPECT_EQ(MakeBackupFolderName(time, "").View(), "20260305-090701");
  EXPECT_EQ(MakeBackupFolderName(time, " . ").View(), "20260305-090701");  // nothing left of it
}

TEST(BackupName, TitlesAreMadeSafeByCharacters) {
  struct Case {
    const char* what;
    std::string title;
    std::string safe;
  } cases[] = {
      {"plain", "Timer 1.2", "Timer 1.2"},
      {"forbidden characters", "a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
      {"control bytes", std::string("a\tb\x01" "c\x7f", 6), "a_b_c_"},
      // 表, ソ and 能 end in byte 0x5C, ポ in 0x7C: whole characters, no separators.
      {"trail bytes 0x5C and 0x7C", "\x95\x5c\x83\x5c\x94\x5c\x83\x7c", "\x95\x5c\x83\x5c\x94\x5c\x83\x7c"},
      {"half-width katakana", "\xb1\xb2", "\xb1\xb2"},
      {"a lead byte at the end", "ab\x95", "ab_"},
      {"a lead byte before a forbidden byte", "\x95\x3f", "__"},
      {"bytes that are no character", "a\x80\xa0\xfd\xff", "a____"},
      {"trailing dots and spaces", "Title. . ", "Title"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFolderTitle(c.title).View(), c.safe) << c.what;
}

TEST(BackupName, LongTitlesAreCutWithoutSplittingACharacter) {
  EXPECT_EQ(SafeFolderTitle(std::string(100, 'a')).View(), std::string(kBackupTitleBytes, 'a'));
  // 59 bytes, then 表: it does not fit whole and is left out.
  const std::string title = std::string(59, 'a') + "\x95\x5c" + "b";
  EXPECT_EQ(SafeFolderTitle(title).View(), std::string(59, 'a'));
  // 58 bytes, then 表: it ends the name.
  EXPECT_EQ(SafeFolderTitle(std::string(58, 'a') + "\x95\x5c" + "b").View(), std::string(58, 'a') + "\x95\x5c");
  const BackupTime time{2026, 12, 31, 23, 59, 59};
  EXPECT_EQ(MakeBackupFolderName(time, std::string(255, 'x')).Length(), 16 + kBackupTitleBytes);
}
