#include "applier/core/row_delta.h"

#include <gtest/gtest.h>

#include <string>

namespace applier {
namespace {

FileVersion VersionOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

// New file "new 2.0"; old versions "old 1.0" and "old 1.1!", each with a
// delta as the flags say (names with 0x5C trail bytes: 表, ソ).
PairVersions PairWith(bool firstHasDelta, bool secondHasDelta) {
  PairVersions pair;
  pair.listed = true;
  pair.newFile = VersionOf("new 2.0");
  pair.olds[0].version = VersionOf("old 1.0");
  pair.olds[1].version = VersionOf("old 1.1!");
  if (firstHasDelta) pair.olds[0].delta.Store("表0.dlt");
  if (secondHasDelta) pair.olds[1].delta.Store("ソ1.dlt");
  pair.oldCount = 2;
  return pair;
}

TEST(RowDelta, OnlyAPairWhoseEveryOldVersionHasADeltaComesWithoutItsNewFile) {
  EXPECT_TRUE(PairHasOnlyDeltas(PairWith(true, true)));
  EXPECT_FALSE(PairHasOnlyDeltas(PairWith(true, false)));  // an old file too large for a delta
  EXPECT_FALSE(PairHasOnlyDeltas(PairWith(false, false)));
  EXPECT_FALSE(PairHasOnlyDeltas(PairVersions{}));  // not listed: a package of whole files
  PairVersions noOlds;
  noOlds.listed = true;
  EXPECT_FALSE(PairHasOnlyDeltas(noOlds));
}

TEST(RowDelta, AKnownOldVersionWithADeltaIsRebuiltAndEveryOtherRowIsCopiedOrRefused) {
  const PairVersions both = PairWith(true, true), mixed = PairWith(false, true);
  struct Case {
    const char* what;
    const PairVersions* pair;
    FileState state;
    int known;  // index of the known old version, -1 for none
    const char* entry;
    bool noWholeFile;
  } cases[] = {
      {"known, with a delta", &both, FileState::kKnownOld, 1, "ソ1.dlt", false},
      {"known, its delta in a mixed pair", &mixed, FileState::kKnownOld, 1, "ソ1.dlt", false},
      {"known, without a delta", &mixed, FileState::kKnownOld, 0, "", false},
      {"unknown, deltas only", &both, FileState::kUnknown, -1, "", true},
      {"unknown, the whole file there too", &mixed, FileState::kUnknown, -1, "", false},
      {"already new, deltas only", &both, FileState::kAlreadyNew, -1, "", false},
  };
  for (const Case& c : cases) {
    const KnownOldVersion* known = c.known < 0 ? nullptr : &c.pair->olds[c.known];
    const RowDelta delta = DeltaOfRow(*c.pair, c.state, known);
    EXPECT_EQ(delta.entry.View(), c.entry) << c.what;
    EXPECT_EQ(delta.noWholeFile, c.noWholeFile) << c.what;
    if (*c.entry) {
      EXPECT_EQ(delta.oldHash, known->version.hash) << c.what;
      EXPECT_EQ(delta.newFile.size, c.pair->newFile.size) << c.what;
      EXPECT_EQ(delta.newFile.hash, c.pair->newFile.hash) << c.what;
    }
  }
}

}  // namespace
}  // namespace applier
