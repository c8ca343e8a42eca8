/*
 * Checks the text that FormatDescriptionFile builds from a title block and an exchange table. Four
 * title lines come first; a named item then adds a NAM line, a MOT, NEW and FEND line for each
 * used pair, and a closing NEND.
 */
#include "authoring/core/description_file.h"

#include <gtest/gtest.h>

#include "model_fixture.h"

TEST(DescriptionFile, WritesTheTwelveLineExample) {
  auto model = NewModel();
  model->titleBlock.title.Store("T1");
  model->titleBlock.creator.Store("K");
  model->exchangeTable.items[0].name.Store("Item");
  SetPair(*model, 0, 0, "a.dll", "a.dll");
  SetPair(*model, 0, 1, "b.ini", "b2.ini");
  const std::string bytes = FormatDescriptionFile(model->titleBlock, model->exchangeTable);
  EXPECT_EQ(bytes,
            "TIT=T1\r\nCM1=\r\nCM2=\r\nCRA=K\r\nNAM=Item\r\nMOT=a.dll\r\nNEW=a.dll\r\nFEND\r\n"
            "MOT=b.ini\r\nNEW=b2.ini\r\nFEND\r\nNEND\r\n");
  EXPECT_EQ(bytes.size(), 100u);
}

TEST(DescriptionFile, EmptyModelIsTheFourTitleKeys) {
  auto model = NewModel();
  EXPECT_EQ(FormatDescriptionFile(model->titleBlock, model->exchangeTable), "TIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\n");
}

TEST(DescriptionFile, FullModelIsWrittenWhole) {
  auto model = FullModel();
  const std::string bytes = FormatDescriptionFile(model->titleBlock, model->exchangeTable);
  // The leading CRLF ties the match to a line start, and the CRA line supplies it for the first
  // item.
  EXPECT_EQ(CountOccurrences(bytes, "\r\nNAM="), 100u);
  EXPECT_EQ(CountOccurrences(bytes, "\r\nFEND\r\n"), 10000u);
  EXPECT_EQ(CountOccurrences(bytes, "\r\nNEND\r\n"), 100u);
  EXPECT_GT(bytes.size(), 5000000u);
}

TEST(DescriptionFile, JapaneseTextsAreWrittenAsCodePage932Bytes) {
  auto model = NewModel();
  model->titleBlock.title.Store("表示");
  const std::string bytes = FormatDescriptionFile(model->titleBlock, model->exchangeTable);
  // Hex keeps the expected bytes independent of the compiler's literal encoding. The second byte
  // of 表 is 0x5C, the backslash code, and must not be doubled.
  EXPECT_EQ(bytes.substr(0, 10), std::string("TIT=\x95\x5C\x8E\xA6\r\n"));
}
