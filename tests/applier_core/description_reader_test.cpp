/*
 * Checks the description parser on texts built in memory: a test composes lines, sends them
 * through Parse and compares the titles and the table of items and pairs that come out. Together
 * the cases pin down the four-byte keys, values of at most 255 bytes, FEND counting a pair and
 * NEND closing an item, and the limits of 5000 bytes, 100 items and 100 pairs. The tests share
 * only a constant example text, so they can run in any order.
 */
#include "applier/core/description_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>


using namespace applier;

namespace {

struct Parsed {
  RawText raw{};
  TitleBlock titles;
  ExchangeTable table;
};

// Runs both steps in their order: the bytes go into raw first, and the parser then works from raw
// alone. The result keeps raw, so that tests can also check where the input was cut.
std::unique_ptr<Parsed> Parse(std::string_view bytes) {
  auto parsed = std::make_unique<Parsed>();
  LoadRawText(bytes, parsed->raw);
  ParseDescriptionText(parsed->raw, parsed->titles, parsed->table);
  return parsed;
}

// The end follows the last line too, so no text made here finishes in a cut line.
std::string Lines(std::initializer_list<std::string> lines, const std::string& end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// Item("x", 1) gives the lines NAM=x, MOT=o0, NEW=n0, FEND and NEND; with 0 pairs only NAM and
// NEND remain.
std::string Item(const std::string& name, int pairs) {
  std::string text = "NAM=" + name + "\r\n";
  for (int j = 0; j < pairs; ++j)
    text += "MOT=o" + std::to_string(j) + "\r\nNEW=n" + std::to_string(j) + "\r\nFEND\r\n";
  return text + "NEND\r\n";
}

// Compares all kMaxItems items, the unused ones included, so a stray store into a later item shows
// up. The raw texts are left out, as they differ between inputs that must parse alike.
bool SameTables(const Parsed& a, const Parsed& b) {
  if (a.titles.title != b.titles.title || a.titles.comment1 != b.titles.comment1 ||
      a.titles.comment2 != b.titles.comment2 || a.titles.creator != b.titles.creator)
    return false;
  for (int i = 0; i < kMaxItems; ++i) {
    const ExchangeItem& x = a.table.items[i];
    const ExchangeItem& y = b.table.items[i];
    if (x.name != y.name || x.newNames != y.newNames || x.oldNames != y.oldNames || x.pairCount != y.pairCount)
      return false;
  }
  return true;
}

const std::string kExample = Lines({"TIT=T1", "CM1=", "CM2=", "CRA=K", "NAM=Item", "MOT=a.dll", "NEW=a.dll", "FEND",
                                    "MOT=b.ini", "NEW=b2.ini", "FEND", "NEND"});

}  // namespace

TEST(DescriptionReader, ReadsTheTwelveLineExample) {
  // 76 bytes of text and twelve line ends of two bytes; a slip in the example shows here and not
  // as a puzzling parse result.
  ASSERT_EQ(kExample.size(), 100u);
  auto p = Parse(kExample);
  EXPECT_EQ(p->titles.title.View(), "T1");
  EXPECT_TRUE(p->titles.comment1.Empty());
  EXPECT_TRUE(p->titles.comment2.Empty());
  EXPECT_EQ(p->titles.creator.View(), "K");
  const ExchangeItem& item = p->table.items[0];
  EXPECT_EQ(item.name.View(), "Item");
  EXPECT_EQ(item.pairCount, 2);
  EXPECT_EQ(item.oldNames[0].View(), "a.dll");
  EXPECT_EQ(item.newNames[0].View(), "a.dll");
  EXPECT_EQ(item.oldNames[1].View(), "b.ini");
  EXPECT_EQ(item.newNames[1].View(), "b2.ini");
  EXPECT_TRUE(p->table.items[1].name.Empty());
  EXPECT_EQ(p->table.items[1].pairCount, 0);
}

TEST(DescriptionReader, LineEndsOfCrAloneReadAsCrLf) {
  auto crlf = Parse(kExample);
  auto cr = Parse(Lines({"TIT=T1", "CM1=", "CM2=", "CRA=K", "NAM=Item", "MOT=a.dll", "NEW=a.dll", "FEND",
                         "MOT=b.ini", "NEW=b2.ini", "FEND", "NEND"},
                        "\r"));
  EXPECT_TRUE(SameTables(*crlf, *cr));
}

TEST(DescriptionReader, NothingReadLeavesEverythingEmpty) {
  auto p = Parse("");
  EXPECT_EQ(p->raw[0], 0);
  // A Parsed that never went through the parser serves as the reference for "empty".
  EXPECT_TRUE(SameTables(*p, *std::make_unique<Parsed>()));
}

TEST(DescriptionReader, HundredPairsAreReadWholeAndReadingGoesOn) {
  // Short pair lines, so that 100 pairs fit the 5000 bytes that are read.
  std::string text = "NAM=big\r\n";
  for (int j = 0; j < 100; ++j) text += "MOT=" + std::to_string(j) + "\rNEW=\rFEND\r";
  text += "NEND\rNAM=next\rNEND\r";
  ASSERT_LT(text.size(), 5000u);
  auto p = Parse(text);
  // Index 99 is the last place for a pair, so this is the fullest item that loses nothing.
  EXPECT_EQ(p->table.items[0].pairCount, 100);
  EXPECT_EQ(p->table.items[0].oldNames[99].View(), "99");
  EXPECT_EQ(p->table.items[1].name.View(), "next");
}

TEST(DescriptionReader, PairsBeyondTheHundredthAreSkipped) {
  std::string text = "NAM=big\r";
  for (int j = 0; j < 103; ++j) text += "MOT=" + std::to_string(j) + "\rNEW=n\rFEND\r";
  text += "NEND\rNAM=next\rMOT=x\rFEND\rNEND\r";
  auto p = Parse(text);
  EXPECT_EQ(p->table.items[0].pairCount, 100);
  EXPECT_EQ(p->table.items[0].oldNames[99].View(), "99");  // not overwritten by 100..102
  // Skipping the surplus pairs must not swallow the NEND: the next item starts in its own place,
  // with its own count.
  EXPECT_EQ(p->table.items[1].name.View(), "next");
  EXPECT_EQ(p->table.items[1].pairCount, 1);
  EXPECT_EQ(p->table.items[1].oldNames[0].View(), "x");
}

TEST(DescriptionReader, StopsAfterTheHundredthItem) {
  std::string text;
  // The items are i0 to i100, one more than the table holds. The text stays below 5000 bytes, so
  // it is the item limit that stops the reading and not the byte limit.
  for (int i = 0; i < 101; ++i) text += "NAM=i" + std::to_string(i) + "\rNEND\r";
  text += "TIT=after\r";
  ASSERT_LT(text.size(), 5000u);
  auto p = Parse(text);
  EXPECT_EQ(p->table.items[99].name.View(), "i99");
  EXPECT_TRUE(p->titles.title.Empty());  // nothing after the 100th "NEND" is read
}

TEST(DescriptionReader, ItemWithoutNendKeepsItsTextsAndNoPairs) {
  auto p = Parse("NAM=A\r\nNEND\r\nNAM=cut\r\nMOT=a\r\nNEW=b\r\nFEND\r\n");
  EXPECT_EQ(p->table.items[0].name.View(), "A");
  EXPECT_EQ(p->table.items[1].name.View(), "cut");
  EXPECT_EQ(p->table.items[1].oldNames[0].View(), "a");
  // Names are stored as their lines are read, but the count reaches the item only with its NEND.
  // Code that loops up to pairCount therefore sees no pairs of a cut item.
  EXPECT_EQ(p->table.items[1].pairCount, 0);
}

TEST(DescriptionReader, OnlyTheFirst5000BytesAreRead) {
  // Items of 12 pairs: about 400 bytes each, so the limit cuts the 13th item.
  std::string text = "TIT=t\r\n";
  int complete = 0;
  // Item("x", 12) is 281 bytes. The loop stops with 17 whole items in 4859 bytes, so the limit
  // falls 141 bytes into "cut", just after its sixth FEND and before its NEND.
  while (text.size() + Item("x", 12).size() <= 5000) {
    text += Item("item" + std::to_string(complete), 12);
    ++complete;
  }
  text += Item("cut", 12) + Item("later", 1);
  ASSERT_GT(text.size(), 5000u);
  auto p = Parse(text);
  EXPECT_EQ(p->raw[4999], text[4999]);
  // The byte after the 5000 read is the terminating zero, so raw needs room for 5001.
  EXPECT_EQ(p->raw[5000], 0);
  for (int i = 0; i < complete; ++i) EXPECT_EQ(p->table.items[i].pairCount, 12) << i;
  EXPECT_EQ(p->table.items[complete].name.View(), "cut");
  EXPECT_EQ(p->table.items[complete].pairCount, 0);
  EXPECT_FALSE(p->table.items[complete].oldNames[0].Empty());
  EXPECT_TRUE(p->table.items[complete + 1].name.Empty());
}

TEST(DescriptionReader, ACutLastLineIsStillMatched) {
  auto p = Parse("NAM=A\r\nNEND\r\nTIT=no line end");
  EXPECT_EQ(p->titles.title.View(), "no line end");
}

TEST(DescriptionReader, LongLinesKeepTheirValueUpTo255Bytes) {
  const std::string value255(255, 'v');
  // The lines for NAM and CM1 are longer than 255 bytes and lose the end of their value, while the
  // MOT value fits exactly. The lines that follow must still be recognised, so the rest of a long
  // line may not be taken for a new one.
  auto p = Parse("NAM=" + std::string(296, 'x') + "\r\nMOT=" + value255 + "\r\nFEND\r\nNEND\r\nCM1=" +
                 std::string(300, 'c') + "X\r\n");
  EXPECT_EQ(p->table.items[0].name.View(), std::string(255, 'x'));
  EXPECT_EQ(p->table.items[0].oldNames[0].View(), value255);
  EXPECT_EQ(p->table.items[0].pairCount, 1);
  EXPECT_EQ(p->titles.comment1.View(), std::string(255, 'c'));
}

TEST(DescriptionReader, LineRules) {
  struct Case {
    const char* what;
    std::string text;
    const char* title;
    const char* oldName0;
    int pairCount;
  } cases[] = {
      {"keys are case-sensitive", "tit=x\rNAM=A\rmot=y\rFEND\rNEND\r", "", "", 1},
      {"only four bytes count", "TIT=x\rNAM=A\rMOT=y\rFEND trailing\rNENDzz\r", "x", "y", 1},
      {"a later title replaces", "TIT=1\rTIT=2\rNAM=A\rNEND\r", "2", "", 0},
      {"second MOT= before FEND replaces", "NAM=A\rMOT=a\rMOT=b\rFEND\rNEND\r", "", "b", 1},
      {"pairs are counted by FEND", "NAM=A\rFEND\rFEND\rNEND\r", "", "", 2},
      {"unknown and empty lines change nothing", "\r\nXYZ=1\r\n\r\nNAM=A\r\nNEND\r\n", "", "", 0},
      {"a lone LF stays in the line", "TIT=a\nb\r\n\nTIT=c\r\nNAM=A\r\nNEND\r\n", "a\nb", "", 0},
      {"lines shorter than a key", "FEN\rNAM=A\rNE\rNEND\r", "", "", 0},
  };
  // Two cases need a closer look. With "mot=y" the name stays empty, yet the count is 1, since
  // FEND alone counts. In the lone LF case the second line begins with the LF, so its first four
  // bytes are "\nTIT", which is no key, and the first title stays.
  for (const Case& c : cases) {
    auto p = Parse(c.text);
    EXPECT_EQ(p->titles.title.View(), c.title) << c.what;
    EXPECT_EQ(p->table.items[0].name.View(), "A") << c.what;
    EXPECT_EQ(p->table.items[0].oldNames[0].View(), c.oldName0) << c.what;
    EXPECT_EQ(p->table.items[0].pairCount, c.pairCount) << c.what;
  }
}

TEST(DescriptionReader, RandomBytesStayInsideTheBuffers) {
  // Under AddressSanitizer a store beyond any buffer fails the run.
  std::mt19937 random(4);
  const char* pieces[] = {"TIT=", "NAM=", "MOT=", "NEW=", "FEND", "NEND", "\r", "\n", "\r\n", "\x81\\"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // 6000 bytes take every round past the 5000 that are read, and runs of up to 299 equal bytes
    // can exceed a 255-byte value.
    while (text.size() < 6000) {
      // The 10 is the number of pieces and must change with the list.
      if (random() % 3 == 0) text += pieces[random() % 10];
      else text.append(random() % 300, static_cast<char>(random() % 256));
    }
    auto p = Parse(text);
    for (const ExchangeItem& item : p->table.items) {
      ASSERT_GE(item.pairCount, 0);
      ASSERT_LE(item.pairCount, kMaxPairs);
      // The last of the 256 bytes must stay zero, as it ends a name of full length.
      ASSERT_EQ(item.name.Bytes()[255], 0);
    }
  }
}

TEST(DescriptionReader, KeepsTheFirst5000BytesOfALongFile) {
  // The filler starts after the last NEND and is one long line without a key, so it must leave the
  // parsed example as it was.
  auto read = Parse(kExample + std::string(6000, 'z'));
  EXPECT_EQ(read->titles.title.View(), "T1");
  EXPECT_EQ(read->table.items[0].pairCount, 2);
  EXPECT_EQ(read->raw[4999], 'z');
  EXPECT_EQ(read->raw[5000], 0);
}
