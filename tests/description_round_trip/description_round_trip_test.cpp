// The description file as the two programs pass it: the authoring tool's
// writer, then the applier's reader over the same bytes. The two records
// differ in layout (old names first there, new names first here, and a pair
// count only here); every text must still arrive at its place, and the
// reader's 5000-byte limit must cut the file at a line, never shift it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "applier/core/description_reader.h"
#include "authoring/core/description_file.h"
#include "authoring/core/exchange_model.h"

namespace {

struct Applier {
  applier::RawText raw{};
  TitleBlock titles;
  ExchangeTable table;
};

std::unique_ptr<Applier> Read(const std::string& bytes) {
  auto read = std::make_unique<Applier>();
  applier::LoadRawText(bytes, read->raw);
  applier::ParseDescriptionText(read->raw, read->titles, read->table);
  return read;
}

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

struct RoundTripCase {
  const char* what;
  std::function<void(TitleBlock&, ExchangeTable&)> fill;
  int wholeItems;  // items read with every pair and their pair count
};

// 表, ソ, 能 and 予 end in the byte 0x5C.
const RoundTripCase kCases[] = {
    {"nothing but empty title texts", [](TitleBlock&, ExchangeTable&) {}, 0},
    {"empty texts inside items: a pair with one name only",
     [](TitleBlock& titles, ExchangeTable& table) {
       titles.creator.Store("K");
       table.items[0].name.Store("A");
       table.items[0].oldNames[0].Store("only-old.txt");
       table.items[0].newNames[1].Store("only-new.txt");
       table.items[1].name.Store("B");  // no pairs at all
     },
     2},
    {"texts whose trail bytes are 0x5C",
     [](TitleBlock& titles, ExchangeTable& table) {
       titles.title.Store("表示ソフト");
       titles.comment1.Store("能力\\予定");
       std::string full(127, 'x');  // 255 bytes, ending in a 表
       for (int k = 0; k < 64; ++k) full += "表";
       titles.comment2.Store(full);
       titles.creator.Store("ソ");
       table.items[0].name.Store("予約表");
       table.items[0].oldNames[0].Store("c:\\表\\ソ.txt");
       table.items[0].newNames[0].Store("能.dll");
       table.items[1].name.Store("ソ\\");
       table.items[1].oldNames[0].Store("予");
       table.items[1].newNames[0].Store("表");
     },
     2},
    {"100 items of 100 pairs, cut at 5000 bytes",
     [](TitleBlock& titles, ExchangeTable& table) {
       titles.title.Store("全部");
       for (int i = 0; i < kMaxItems; ++i) {
         table.items[i].name.Store("項目" + std::to_string(i) + "表");
         for (int j = 0; j < kMaxPairs; ++j) {
           table.items[i].oldNames[j].Store("旧ソ" + std::to_string(j) + ".txt");
           table.items[i].newNames[j].Store("新能" + std::to_string(j) + ".dat");
         }
       }
     },
     1},
};

TEST(DescriptionRoundTrip, WhatTheWriterWritesTheReaderReads) {
  for (const RoundTripCase& c : kCases) {
    SCOPED_TRACE(c.what);
    auto model = std::make_unique<AuthoringModel>();
    c.fill(model->titleBlock, model->exchangeTable);
    const std::string bytes = FormatDescriptionFile(model->titleBlock, model->exchangeTable);
    const auto read = Read(bytes);
    const std::string_view kept(read->raw.data(), bytes.size() < 5000 ? bytes.size() : 5000);
    ASSERT_EQ(kept, std::string_view(bytes).substr(0, 5000));

    EXPECT_EQ(read->titles.title, model->titleBlock.title);
    EXPECT_EQ(read->titles.comment1, model->titleBlock.comment1);
    EXPECT_EQ(read->titles.comment2, model->titleBlock.comment2);
    EXPECT_EQ(read->titles.creator, model->titleBlock.creator);

    // Whole items: names, both names of every pair, and the pair count.
    for (int i = 0; i < c.wholeItems; ++i) {
      const ExchangeItem& written = model->exchangeTable.items[i];
      const ExchangeItem& got = read->table.items[i];
      EXPECT_EQ(got.name, written.name) << "item " << i;
      EXPECT_EQ(got.pairCount, CountUsedPairs(written)) << "item " << i;
      for (int j = 0; j < kMaxPairs; ++j) {
        EXPECT_EQ(got.oldNames[j], written.oldNames[j]) << "item " << i << " pair " << j;
        EXPECT_EQ(got.newNames[j], written.newNames[j]) << "item " << i << " pair " << j;
      }
    }
    const int written = CountNamedItems(model->exchangeTable);
    if (written > c.wholeItems) {
      // The item the limit cut: its name and the pairs closed before the
      // cut arrive, but with no "NEND" it counts no pairs.
      const int cut = c.wholeItems;
      const std::string_view section = kept.substr(kept.rfind("NAM="));
      const int closedPairs = static_cast<int>(Count(section, "\r\nFEND"));
      ASSERT_GT(closedPairs, 0);
      EXPECT_EQ(read->table.items[cut].name, model->exchangeTable.items[cut].name);
      EXPECT_EQ(read->table.items[cut].pairCount, 0);
      for (int j = 0; j < closedPairs; ++j) {
        EXPECT_EQ(read->table.items[cut].oldNames[j], model->exchangeTable.items[cut].oldNames[j]) << "pair " << j;
        EXPECT_EQ(read->table.items[cut].newNames[j], model->exchangeTable.items[cut].newNames[j]) << "pair " << j;
      }
    }
    // Nothing lands beyond what the kept bytes name.
    const int named = static_cast<int>(Count(kept, "NAM="));
    for (int i = named; i < kMaxItems; ++i) {
      EXPECT_TRUE(read->table.items[i].name.Empty()) << "item " << i;
      EXPECT_EQ(read->table.items[i].pairCount, 0) << "item " << i;
    }
  }
}

}  // namespace
