#include "common/description_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Read {
  TitleBlock titles;
  ExchangeTable table;
};

std::unique_ptr<Read> ReadText(std::string_view text, DescriptionLines lines) {
  auto read = std::make_unique<Read>();
  ReadKeySection(text, lines, read->titles, read->table);
  return read;
}

TEST(DescriptionText, TheTwoProgramsCutTheSameTextIntoTheirOwnLines) {
  // A bare LF ends a line for the project file only; an empty line ends
  // the project's section; a zero byte ends the applier's text.
  const std::string text = std::string("TIT=表\nCM1=c1\r\nNAM=A\r\nMOT=o\r\nNEW=n\r\nFEND\r\nNEND\r\n\r\nCRA=late\r\n") +
                           '\0' + "CM2=after zero\r\n";
  const auto applier = ReadText(text, DescriptionLines::kApplier);
  EXPECT_EQ(applier->titles.title.View(), "表\nCM1=c1");
  EXPECT_EQ(applier->titles.creator.View(), "late");
  EXPECT_TRUE(applier->titles.comment2.Empty());
  const auto project = ReadText(text, DescriptionLines::kProject);
  EXPECT_EQ(project->titles.title.View(), "表");
  EXPECT_EQ(project->titles.comment1.View(), "c1");
  EXPECT_TRUE(project->titles.creator.Empty());
  for (const Read* read : {applier.get(), project.get()}) {
    EXPECT_EQ(read->table.items[0].name.View(), "A");
    EXPECT_EQ(read->table.items[0].oldNames[0].View(), "o");
    EXPECT_EQ(read->table.items[0].newNames[0].View(), "n");
    EXPECT_EQ(read->table.items[0].pairCount, 1);
  }
}

TEST(DescriptionText, WhatTheWriterWritesBothRulesReadBack) {
  auto written = std::make_unique<Read>();
  written->titles.title.Store("予定表");
  written->table.items[0].name.Store("ソフト");
  written->table.items[0].oldNames[0].Store("a.dll");
  written->table.items[0].newNames[0].Store("能.dll");
  written->table.items[0].oldNames[1].Store("b.ini");
  written->table.items[1].name.Store("B");
  std::string text;
  AppendKeySection(text, written->titles, written->table);
  EXPECT_LE(text.size(), KeySectionMaxSize(written->titles, written->table));
  for (const DescriptionLines lines : {DescriptionLines::kApplier, DescriptionLines::kProject}) {
    const auto read = ReadText(text, lines);
    EXPECT_EQ(read->titles.title.View(), "予定表");
    EXPECT_EQ(read->table.items[0].pairCount, 2);
    EXPECT_EQ(read->table.items[0].newNames[0].View(), "能.dll");
    EXPECT_EQ(read->table.items[0].oldNames[1].View(), "b.ini");
    EXPECT_TRUE(read->table.items[0].newNames[1].Empty());
    EXPECT_EQ(read->table.items[1].name.View(), "B");
    EXPECT_EQ(read->table.items[1].pairCount, 0);
  }
}

}  // namespace
