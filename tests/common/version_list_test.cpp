#include "common/version_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FileVersion VersionOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

struct Line {
  bool isNew;
  int item, pair;
  FileVersion version;
  std::string delta;
};

class Recorder final : public VersionListSink {
 public:
  bool NewFile(int item, int pair, const FileVersion& version) override {
    lines.push_back({true, item, pair, version, ""});
    return true;
  }
  bool OldVersion(int item, int pair, const KnownOldVersion& old) override {
    lines.push_back({false, item, pair, old.version, std::string(old.delta.View())});
    return true;
  }
  std::vector<Line> lines;
};

std::string TwoItemList() {
  std::string out;
  AppendVersionListHeader(out);
  AppendNewFileLine(out, 0, 0, VersionOf("new a"));
  AppendOldVersionLine(out, {VersionOf("old a 1.0"), DeltaEntryName("~d0_0_0.dlt")});
  AppendOldVersionLine(out, {VersionOf("old a 1.1"), DeltaEntryName()});
  AppendNewFileLine(out, 0, 3, VersionOf(""));
  AppendNewFileLine(out, 2, 99, VersionOf("new z"));
  AppendOldVersionLine(out, {VersionOf("old z"), DeltaEntryName()});
  return out;
}

TEST(VersionList, WhatIsWrittenReadsBackInOrder) {
  const std::string list = TwoItemList();
  EXPECT_EQ(list.substr(0, 8), "TVER 1\r\n");
  EXPECT_NE(list.find("NEW 0 3 0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\r\n"),
            std::string::npos);
  Recorder recorder;
  ASSERT_EQ(ReadVersionList(list, recorder), VersionListError::kNone);
  ASSERT_EQ(recorder.lines.size(), 6u);
  EXPECT_TRUE(recorder.lines[0].isNew);
  EXPECT_EQ(recorder.lines[1].delta, "~d0_0_0.dlt");
  EXPECT_EQ(recorder.lines[1].version.hash, VersionOf("old a 1.0").hash);
  EXPECT_EQ(recorder.lines[2].delta, "");
  EXPECT_EQ(recorder.lines[3].pair, 3);
  EXPECT_EQ(recorder.lines[5].item, 2);
  EXPECT_EQ(recorder.lines[5].pair, 99);
  EXPECT_FALSE(recorder.lines[5].isNew);
}

TEST(VersionList, TheChosenItemsPairsFillTheTableAndTheOthersAreLeftOut) {
  static PairVersions pairs[kMaxPairs];
  ASSERT_EQ(ReadItemVersions(TwoItemList(), 0, pairs), VersionListError::kNone);
  EXPECT_TRUE(pairs[0].listed);
  EXPECT_EQ(pairs[0].newFile.size, 5u);
  EXPECT_EQ(pairs[0].oldCount, 2);
  EXPECT_EQ(pairs[0].olds[0].delta.View(), "~d0_0_0.dlt");
  EXPECT_FALSE(pairs[1].listed);
  EXPECT_TRUE(pairs[3].listed);
  EXPECT_EQ(pairs[3].oldCount, 0);
  EXPECT_FALSE(pairs[99].listed);  // item 2's

  ASSERT_EQ(ReadItemVersions(TwoItemList(), 1, pairs), VersionListError::kNone);
  for (const PairVersions& p : pairs) EXPECT_FALSE(p.listed);
}

TEST(VersionList, EveryMalformedListIsRefusedWithItsReason) {
  const std::string hash(64, 'a');
  const std::string head = "TVER 1\r\n";
  const std::string pair = "NEW 0 0 5 " + hash + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    VersionListError error;
  };
  const Case cases[] = {
      {"empty", "", VersionListError::kNoHeader},
      {"another header", "TVER 2\r\n", VersionListError::kNoHeader},
      {"no CR LF", head + "NEW 0 0 5 " + hash, VersionListError::kBadLine},
      {"LF alone", "TVER 1\n", VersionListError::kBadLine},
      {"unknown key", head + "XYZ 0 0 5 " + hash + "\r\n", VersionListError::kBadLine},
      {"field missing", head + "NEW 0 0 " + hash + "\r\n", VersionListError::kBadLine},
      {"extra field", head + "NEW 0 0 5 " + hash + " x\r\n", VersionListError::kBadLine},
      {"trailing space", head + "NEW 0 0 5 " + hash + " \r\n", VersionListError::kBadLine},
      {"two spaces", head + "NEW 0  0 5 " + hash + "\r\n", VersionListError::kBadLine},
      {"item past the table", head + "NEW 100 0 5 " + hash + "\r\n", VersionListError::kBadNumber},
      {"pair past the table", head + "NEW 0 100 5 " + hash + "\r\n", VersionListError::kBadNumber},
      {"negative", head + "NEW -1 0 5 " + hash + "\r\n", VersionListError::kBadNumber},
      {"leading zero", head + "NEW 0 01 5 " + hash + "\r\n", VersionListError::kBadNumber},
      {"size past 64 bits", head + "NEW 0 0 18446744073709551616 " + hash + "\r\n", VersionListError::kBadNumber},
      {"size far past 64 bits", head + "NEW 0 0 99999999999999999999 " + hash + "\r\n", VersionListError::kBadNumber},
      {"size past 64 bits by its tens", head + "NEW 0 0 18446744073709551620 " + hash + "\r\n",
       VersionListError::kBadNumber},
      {"size of 21 digits", head + "NEW 0 0 100000000000000000000 " + hash + "\r\n", VersionListError::kBadNumber},
      {"upper-case hex", head + "NEW 0 0 5 " + std::string(64, 'A') + "\r\n", VersionListError::kBadDigest},
      {"short digest", head + "NEW 0 0 5 " + hash.substr(1) + "\r\n", VersionListError::kBadDigest},
      {"old first", head + "OLD 5 " + hash + "\r\n", VersionListError::kOldWithoutNew},
      {"pair twice", head + pair + pair, VersionListError::kDuplicatePair},
      {"out of order", head + "NEW 1 0 5 " + hash + "\r\n" + pair, VersionListError::kOutOfOrder},
      {"delta name with a path", head + pair + "OLD 5 " + hash + " ..\\x\r\n", VersionListError::kBadLine},
      {"delta name with a 0x5C trail byte", head + pair + "OLD 5 " + hash + " \x95\x5C.dlt\r\n",
       VersionListError::kBadLine},
      {"line too long", head + "NEW 0 0 5 " + std::string(600, 'a') + "\r\n", VersionListError::kTooLong},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    EXPECT_EQ(ReadVersionList(c.bytes, recorder), c.error) << c.what;
    static PairVersions pairs[kMaxPairs];
    ReadItemVersions(c.bytes, 0, pairs);
    EXPECT_FALSE(pairs[0].listed) << c.what << ": a refused list leaves the table empty";
  }
}

TEST(VersionList, SizesReachTheLast64BitValue) {
  const std::string hash(64, 'a');
  const std::pair<const char*, std::uint64_t> sizes[] = {
      {"0", 0}, {"9", 9}, {"4294967296", 4294967296u}, {"18446744073709551609", 18446744073709551609u},
      {"18446744073709551615", 18446744073709551615u}};
  for (const auto& [text, size] : sizes) {
    Recorder recorder;
    ASSERT_EQ(ReadVersionList("TVER 1\r\nNEW 0 0 " + std::string(text) + " " + hash + "\r\n", recorder),
              VersionListError::kNone)
        << text;
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0].version.size, size) << text;
  }
}

TEST(VersionList, APairKnowsAtMostItsBoundOfOldVersions) {
  std::string list;
  AppendVersionListHeader(list);
  AppendNewFileLine(list, 0, 0, VersionOf("n"));
  for (int i = 0; i < kMaxKnownVersions; ++i) AppendOldVersionLine(list, {VersionOf(std::to_string(i)), {}});
  Recorder recorder;
  EXPECT_EQ(ReadVersionList(list, recorder), VersionListError::kNone);
  AppendOldVersionLine(list, {VersionOf("one more"), {}});
  EXPECT_EQ(ReadVersionList(list, recorder), VersionListError::kTooManyOld);
}

}  // namespace
