#include "applier/core/version_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace applier {
namespace {

FileVersion VersionOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

// A pair whose new file is "new 2.0" and whose known old versions are
// "old 1.0" and "old 1.1!" (two sizes).
PairVersions KnownPair() {
  PairVersions pair;
  pair.listed = true;
  pair.newFile = VersionOf("new 2.0");
  pair.olds[0].version = VersionOf("old 1.0");
  pair.olds[1].version = VersionOf("old 1.1!");
  pair.olds[1].delta.Store("~d.dlt");
  pair.oldCount = 2;
  return pair;
}

FileState StateOf(const PairVersions& pair, const std::string& bytes) {
  const FileVersion file = VersionOf(bytes);
  return ClassifyFile(pair, file.size, NeedsContentCheck(pair, file.size) ? file.hash : Sha256Digest{});
}

TEST(VersionCheck, AFileIsAKnownOldVersionAlreadyNewOrUnknown) {
  const PairVersions pair = KnownPair();
  struct Case {
    std::string bytes;
    bool hashed;
    FileState state;
  };
  const Case cases[] = {
      {"old 1.0", true, FileState::kKnownOld},
      {"old 1.1!", true, FileState::kKnownOld},
      {"new 2.0", true, FileState::kAlreadyNew},
      {"old 1.X", true, FileState::kUnknown},       // a known size, other bytes
      {"something else", false, FileState::kUnknown},  // no known size: never read
      {"", false, FileState::kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NeedsContentCheck(pair, c.bytes.size()), c.hashed) << c.bytes;
    EXPECT_EQ(StateOf(pair, c.bytes), c.state) << c.bytes;
  }
  const FileVersion old = VersionOf("old 1.1!");
  ASSERT_NE(FindKnownOld(pair, old.size, old.hash), nullptr);
  EXPECT_EQ(FindKnownOld(pair, old.size, old.hash)->delta.View(), "~d.dlt");
}

TEST(VersionCheck, APackageThatKnowsNoOldVersionStillKnowsItsNewFile) {
  PairVersions pair;
  pair.listed = true;
  pair.newFile = VersionOf("new 2.0");
  PairVersions pairs[2] = {pair, PairVersions()};
  EXPECT_FALSE(KnowsOldVersions(Span<const PairVersions>(pairs, 2)));
  EXPECT_EQ(StateOf(pair, "new 2.0"), FileState::kAlreadyNew);
  EXPECT_EQ(StateOf(pair, "old 1.0"), FileState::kUnknown);
  pairs[1] = KnownPair();
  EXPECT_TRUE(KnowsOldVersions(Span<const PairVersions>(pairs, 2)));
  // A pair the list does not name knows nothing: every file is unknown.
  EXPECT_EQ(StateOf(PairVersions(), "new 2.0"), FileState::kUnknown);
}

TEST(VersionCheck, TheNewFileListedAmongTheOldOnesIsAlreadyNew) {
  PairVersions pair = KnownPair();
  pair.olds[2].version = pair.newFile;
  pair.oldCount = 3;
  EXPECT_EQ(StateOf(pair, "new 2.0"), FileState::kAlreadyNew);
}

TEST(VersionCheck, RowsAreEveryKnownOldMatchElseTheFirstNotAlreadyNew) {
  using S = FileState;
  struct Case {
    const char* what;
    std::vector<S> states;
    std::vector<std::size_t> rows;
  };
  const Case cases[] = {
      {"no match", {}, {}},
      {"one unknown", {S::kUnknown}, {0}},
      {"two installs of the old version", {S::kUnknown, S::kKnownOld, S::kAlreadyNew, S::kKnownOld}, {1, 3}},
      {"a new copy met first hides nothing", {S::kAlreadyNew, S::kUnknown, S::kUnknown}, {1}},
      {"all new", {S::kAlreadyNew, S::kAlreadyNew}, {0}},
  };
  for (const Case& c : cases) {
    std::size_t rows[64];
    const std::size_t n = ChooseRows(Span<const S>(c.states.data(), c.states.size()), rows);
    EXPECT_EQ(std::vector<std::size_t>(rows, rows + n), c.rows) << c.what;
  }
  // Never more rows than room.
  const S three[] = {S::kKnownOld, S::kKnownOld, S::kKnownOld};
  std::size_t two[2];
  EXPECT_EQ(ChooseRows(three, two), 2u);
}

}  // namespace
}  // namespace applier
