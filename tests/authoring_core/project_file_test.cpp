#include "authoring/core/project_file.h"

#include <gtest/gtest.h>

#include "common/description_text.h"
#include "model_fixture.h"

namespace {

// Ends every line with CR LF, the last one included, because the writer's output ends that way
// too.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

// The model and rows are initialised before the constructor body parses into them, so each
// ReadBack starts empty and whatever it holds came from the bytes.
struct ReadBack {
  std::unique_ptr<AuthoringModel> model = NewModel();
  MemoryFileList rows;
  explicit ReadBack(const std::string& bytes) { ParseProjectFile(bytes, *model, rows); }
  std::string Cell(int r, int c) const { return rows.Cell(r, c).Str(); }
};

// The key section line by line, appended plainly: the reference for the
// writer, which makes its room ahead and copies through a cursor.
std::string PlainKeySection(const AuthoringModel& model) {
  std::string out;
  // Nothing is put between key and text, so a key such as kTitleKey has to carry its own "=" for
  // "TIT=T" to come out. The end keys pass an empty text.
  const auto line = [&](const char* key, std::string_view text) { out += key + std::string(text) + "\r\n"; };
  line(kTitleKey, model.titleBlock.title.View());
  line(kComment1Key, model.titleBlock.comment1.View());
  line(kComment2Key, model.titleBlock.comment2.View());
  line(kCreatorKey, model.titleBlock.creator.View());
  // The counts come from CountNamedItems and CountUsedPairs. Where a listing has to stop is pinned
  // down by the literal lines in EmptyNamesAndEmptyPairsHideWhatFollows.
  for (int i = 0; i < CountNamedItems(model.exchangeTable); ++i) {
    const ExchangeItem& item = model.exchangeTable.items[i];
    line(kNameKey, item.name.View());
    for (int j = 0; j < CountUsedPairs(item); ++j) {
      line(kOldNameKey, item.oldNames[j].View());
      line(kNewNameKey, item.newNames[j].View());
      line(kPairEndKey, "");
    }
    line(kItemEndKey, "");
  }
  return out;
}

}  // namespace

// Whatever room the text has (none, too little, exactly what the bound
// asks, more), the same bytes follow what it held: a full table of long
// texts, a full table of short names whose trail byte is "\", an empty one.
TEST(KeySection, AppendsTheSameBytesWhateverRoomTheTextHas) {
  const char* const kNames[] = {"表.txt", "ソフト.dll", "能力.dat", "予定.cfg"};
  auto names = NewModel();
  names->titleBlock.creator.Store("表");
  for (int i = 0; i < kMaxItems; ++i) {
    names->exchangeTable.items[i].name.Store(kNames[i % 4] + std::to_string(i));
    // Old and new name always differ, for example 予定.cfg and 表.txt in pair 3, so a writer that
    // swapped the two would be noticed.
    for (int j = 0; j < kMaxPairs; ++j) SetPair(*names, i, j, kNames[j % 4], kNames[(j + 1) % 4]);
  }
  // The move leaves names null; from here on that model is reached only through the array.
  const std::unique_ptr<AuthoringModel> models[] = {FullModel(), std::move(names), NewModel()};
  // Stands for what a project file holds before its keys. The append has to leave it untouched and
  // start right behind it.
  const std::string prefix = "2\r\na b c d \r\n";
  for (const auto& model : models) {
    const std::string expected = prefix + PlainKeySection(*model);
    // The bound covers the key section alone, so the prefix is taken off before comparing. It may
    // be larger than the real size but never smaller.
    const std::size_t bound = KeySectionMaxSize(model->titleBlock, model->exchangeTable);
    EXPECT_GE(bound, expected.size() - prefix.size());
    // bound - 1 cannot wrap below zero: even the empty model writes four title lines of 6 bytes,
    // and the bound was just checked to be no smaller than that.
    for (const std::size_t room : {std::size_t{0}, std::size_t{1000}, bound - 1, bound, bound + 7}) {
      std::string out = prefix;
      // reserve may give more than it is asked for, so room is the least spare capacity and not an
      // exact one.
      out.reserve(prefix.size() + room);
      AppendKeySection(out, model->titleBlock, model->exchangeTable);
      // Compared inside EXPECT_TRUE, a mismatch prints only the sizes; EXPECT_EQ would print both
      // texts, over 5 MB each for the full model.
      EXPECT_TRUE(out == expected) << "room " << room << ", " << expected.size() << " bytes, got " << out.size();
    }
  }
}

TEST(ProjectFile, WritesTheElevenLineExample) {
  auto model = NewModel();
  MemoryFileList rows;
  rows.Append("a.dll", "C:\\New", "512", "1999/01/02 03:04");
  model->titleBlock.title.Store("T");
  model->titleBlock.creator.Store("K");
  model->exchangeTable.items[0].name.Store("Item");
  SetPair(*model, 0, 0, "a.dll", "a.dll");
  const std::string bytes = FormatProjectFile(*model, rows);
  // Each cell of a row is followed by a space, the last one too, so the row line ends in a space
  // before its CR LF.
  EXPECT_EQ(bytes, Lines({"1", "a.dll C:\\New 512 1999/01/02 03:04 ", "TIT=T", "CM1=", "CM2=", "CRA=K",
                          "NAM=Item", "MOT=a.dll", "NEW=a.dll", "FEND", "NEND"}));
  // With two bytes of line end each: 3 for the count, 36 for the row, 26 for the four titles, 10
  // for NAM, 22 for MOT and NEW, and 12 for FEND and NEND make 109.
  EXPECT_EQ(bytes.size(), 109u);

  ReadBack back(bytes);
  ASSERT_EQ(back.rows.Count(), 1);
  EXPECT_EQ(back.Cell(0, 0), "a.dll");
  EXPECT_EQ(back.Cell(0, 1), "C:\\New");
  EXPECT_EQ(back.Cell(0, 2), "512");
  // Date and time share one cell, so the space between them must not split it.
  EXPECT_EQ(back.Cell(0, 3), "1999/01/02 03:04");
  EXPECT_TRUE(SameTitles(back.model->titleBlock, model->titleBlock));
  EXPECT_TRUE(SameItems(back.model->exchangeTable, model->exchangeTable));
}

TEST(ProjectFile, EmptyModelIsFiveLinesAndReadsBackEmpty) {
  auto model = NewModel();
  MemoryFileList rows;
  const std::string bytes = FormatProjectFile(*model, rows);
  EXPECT_EQ(bytes, Lines({"0", "TIT=", "CM1=", "CM2=", "CRA="}));
  ReadBack back(bytes);
  EXPECT_EQ(back.rows.Count(), 0);
  EXPECT_TRUE(SameTitles(back.model->titleBlock, TitleBlock{}));
  EXPECT_TRUE(SameItems(back.model->exchangeTable, model->exchangeTable));
}

TEST(ProjectFile, FullModelIsWrittenWholeAndReadBackEqual) {
  auto model = FullModel();
  MemoryFileList rows;
  for (int r = 0; r < 50; ++r) rows.Append("f" + std::to_string(r) + ".dat", "D:\\data", "7", "2001/09/30 07:05");
  const std::string bytes = FormatProjectFile(*model, rows);
  // The leading CR LF ties each match to the start of a line, so the same letters inside a text
  // would not count. Even the first NAM= has one before it, from the CRA= line.
  EXPECT_EQ(CountOccurrences(bytes, "\r\nNAM="), 100u);
  EXPECT_EQ(CountOccurrences(bytes, "\r\nFEND\r\n"), 10000u);
  EXPECT_EQ(CountOccurrences(bytes, "\r\nNEND\r\n"), 100u);
  ReadBack back(bytes);
  EXPECT_EQ(back.rows.Rows(), rows.Rows());
  EXPECT_TRUE(SameTitles(back.model->titleBlock, model->titleBlock));  // 255-byte title restored whole
  EXPECT_TRUE(SameItems(back.model->exchangeTable, model->exchangeTable));
}

TEST(ProjectFile, OneSidedPairsKeepTheirPlace) {
  auto model = NewModel();
  MemoryFileList rows;
  model->exchangeTable.items[0].name.Store("I");
  // One name is enough for a pair to count as used. Both of its keys are written, the empty one as
  // a bare "MOT=" or "NEW=", so the reader can keep the sides apart.
  SetPair(*model, 0, 0, "", "new-only");
  SetPair(*model, 0, 1, "old-only", "");
  model->exchangeTable.items[1].name.Store("no pairs");
  const std::string bytes = FormatProjectFile(*model, rows);
  EXPECT_EQ(bytes, Lines({"0", "TIT=", "CM1=", "CM2=", "CRA=", "NAM=I", "MOT=", "NEW=new-only", "FEND", "MOT=old-only",
                          "NEW=", "FEND", "NEND", "NAM=no pairs", "NEND"}));
  ReadBack back(bytes);
  EXPECT_TRUE(SameItems(back.model->exchangeTable, model->exchangeTable));
}

TEST(ProjectFile, EmptyNamesAndEmptyPairsHideWhatFollows) {
  auto model = NewModel();
  MemoryFileList rows;
  model->exchangeTable.items[0].name.Store("A");
  SetPair(*model, 0, 0, "a", "a");
  SetPair(*model, 0, 2, "hidden pair", "x");  // after the empty pair 1
  model->exchangeTable.items[2].name.Store("hidden item");  // after the empty item 1
  // The entries behind a gap stay in the model but not in the text, so a round trip would not give
  // an equal model; the bytes are compared instead.
  EXPECT_EQ(FormatProjectFile(*model, rows),
            Lines({"0", "TIT=", "CM1=", "CM2=", "CRA=", "NAM=A", "MOT=a", "NEW=a", "FEND", "NEND"}));
}

TEST(ProjectFile, TextsNearTheLimitAreRestoredWhole) {
  // With its four-byte key a line is 255 to 259 bytes long here, which crosses 256 at a text of
  // 252. A reader that limited the whole line instead of the text would cut the longer ones.
  for (std::size_t length : {251u, 252u, 253u, 254u, 255u}) {
    auto model = NewModel();
    MemoryFileList rows;
    model->titleBlock.comment2.Store(std::string(length, 'c'));
    model->exchangeTable.items[0].name.Store(std::string(length, 'n'));
    SetPair(*model, 0, 0, std::string(length, 'o'), std::string(length, 'w'));
    ReadBack back(FormatProjectFile(*model, rows));
    EXPECT_TRUE(SameTitles(back.model->titleBlock, model->titleBlock)) << length;
    EXPECT_TRUE(SameItems(back.model->exchangeTable, model->exchangeTable)) << length;
  }
}

TEST(ProjectFile, RowsWithSpacesReadBackIntoTheirCells) {
  struct Row {
    const char* name;
    const char* folder;
  } cases[] = {
      {"a.dll", "C:\\Program Files\\Game"},
      {"my file.txt", "C:\\My Documents"},
      {"two  spaces.txt", "D:\\x"},
      {"名前 付き.dat", "C:\\表 ソ"},
      {"unc.dll", "\\\\server\\share\\a b"},
      {"root.txt", "C:"},
      {"name C 1.txt", "E:\\"},
  };
  // Cells are separated by plain spaces without quoting, so splitting at each space would break
  // these rows. The reader has to find where the folder starts, whether it is a drive, a bare "C:"
  // or a "\\" share, and must not take the lone C in "name C 1.txt" for one.
  MemoryFileList rows;
  for (const Row& row : cases) rows.Append(row.name, row.folder, "-1294967296", "2001/09/30 07:05");
  auto model = NewModel();
  model->titleBlock.title.Store("after the rows");
  ReadBack back(FormatProjectFile(*model, rows));
  EXPECT_EQ(back.rows.Rows(), rows.Rows());
  // The title is read only if exactly the seven row lines were consumed as rows and the keys begin
  // right after them.
  EXPECT_EQ(back.model->titleBlock.title.View(), "after the rows");
}

TEST(ProjectFile, DamagedFilesReadAsFarAsTheyGo) {
  {  // fewer rows than the count: the missing rows are empty, the keys still read
    // The count promises three rows but a key line follows the first. That line must not be
    // swallowed as a row, or the title would be lost.
    ReadBack back(Lines({"3", "a.dll C:\\New 512 1999/01/02 03:04 ", "TIT=T", "CM1=", "CM2=", "CRA=K", "NAM=I", "NEND"}));
    ASSERT_EQ(back.rows.Count(), 3);
    EXPECT_EQ(back.Cell(0, 0), "a.dll");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(back.Cell(2, c), "");
    EXPECT_EQ(back.model->titleBlock.title.View(), "T");
    EXPECT_EQ(back.model->exchangeTable.items[0].name.View(), "I");
  }
  {  // cut inside the rows
    // The text ends inside the folder, with no line end. What is there goes into its cells and the
    // later cells stay empty.
    ReadBack back("2\r\na.dll C:\\New 512 1999/01/02 03:04 \r\nb.dll C:\\N");
    ASSERT_EQ(back.rows.Count(), 2);
    EXPECT_EQ(back.Cell(1, 0), "b.dll");
    EXPECT_EQ(back.Cell(1, 1), "C:\\N");
    EXPECT_EQ(back.Cell(1, 2), "");
  }
  {  // no number, a comment line, and an empty line that ends the keys
    // The first line is used up as the count even when it is no number, and gives no rows. A
    // comment line is skipped, while an empty line stops the reading, so CRA keeps its empty
    // value.
    ReadBack back(Lines({"x", "TIT=T", "; comment", "CM1=c", "", "CRA=not read"}));
    EXPECT_EQ(back.rows.Count(), 0);
    EXPECT_EQ(back.model->titleBlock.title.View(), "T");
    EXPECT_EQ(back.model->titleBlock.comment1.View(), "c");
    EXPECT_EQ(back.model->titleBlock.creator.View(), "");
  }
  {  // an absurd count costs no more than the cap
    // The number is too large for 32 bits. It has to end up at the cap and must not wrap to some
    // other count.
    ReadBack back("99999999999\r\n");
    EXPECT_EQ(back.rows.Count(), kMaxRecoveredRows);
  }
  {  // empty file
    ReadBack back("");
    EXPECT_EQ(back.rows.Count(), 0);
  }
}

TEST(ProjectFile, SurplusItemsAndPairsAreIgnored) {
  std::string bytes = Lines({"0", "TIT=", "CM1=", "CM2=", "CRA="});
  // Two items more than the 100 the table holds; item 0 also gets five pairs too many, o100 to
  // o104. The surplus must be dropped without running into the next item's slots.
  for (int i = 0; i < 102; ++i) {
    bytes += "NAM=item" + std::to_string(i) + "\r\n";
    for (int j = 0; j < (i == 0 ? 105 : 1); ++j) bytes += "MOT=o" + std::to_string(j) + "\r\nNEW=n\r\nFEND\r\n";
    bytes += "NEND\r\n";
  }
  ReadBack back(bytes);
  EXPECT_EQ(back.model->exchangeTable.items[99].name.View(), "item99");
  EXPECT_EQ(back.model->exchangeTable.items[0].oldNames[99].View(), "o99");
  EXPECT_EQ(back.model->exchangeTable.items[1].oldNames[0].View(), "o0");  // item 1 is not disturbed
}

TEST(ProjectFile, ReadingReplacesTheWholeModel) {
  // Every slot starts out filled, so any item, pair or row that parsing fails to clear shows up in
  // the checks below.
  auto model = FullModel();
  MemoryFileList rows;
  rows.Append("old", "C:", "0", "x y");
  ParseProjectFile(Lines({"0", "TIT=new", "CM1=", "CM2=", "CRA="}), *model, rows);
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(model->titleBlock.title.View(), "new");
  EXPECT_TRUE(SameItems(model->exchangeTable, NewModel()->exchangeTable));
}

TEST(ProjectFile, IniExtensionRule) {
  // Only ".ini" and ".INI" count as the extension, so "x.Ini" gets a second one. A result may be
  // 255 bytes long: 251 + 4 fits, while 252 + 4 = 256 gives the empty string.
  struct Case {
    std::string chosen, expected;
  } cases[] = {
      {"C:\\p\\proj", "C:\\p\\proj.ini"},      {"C:\\p\\proj.ini", "C:\\p\\proj.ini"},
      {"C:\\p\\proj.INI", "C:\\p\\proj.INI"},  {"C:\\p\\x.Ini", "C:\\p\\x.Ini.ini"},
      {"ini", "ini.ini"},                      {std::string(251, 'a'), std::string(251, 'a') + ".ini"},
      {std::string(252, 'a'), ""},             {std::string(251, 'a') + ".ini", std::string(251, 'a') + ".ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectPathWithIniExtension(c.chosen), c.expected) << c.chosen;
}

TEST(ProjectFile, RandomBytesNeverOverrunTheTables) {
  // Deterministic noise built from the format's own pieces, read under the sanitizers.
  const std::string pieces[] = {"NAM=", "MOT=", "NEW=", "FEND", "NEND", "TIT=", "CM1=", "\r\n", "\n", "\r", " ",
                                "C:\\", "\\\\", "\x95\x5C", std::string(1, '\0'), "9", "-", std::string(300, 'x')};
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps by definition, so the fixed seed yields the same sequence on every
  // run and a failing round can be repeated.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 200; ++round) {
    // The count is 0 to 49 and its line is closed before the noise begins, so no piece can change
    // it. That is why the row limit below holds.
    std::string bytes = std::to_string(next() % 50) + "\r\n";
    const int count = static_cast<int>(next() % 3000);
    for (int i = 0; i < count; ++i) {
      // The pieces are std::string objects, so the one holding a single zero byte is appended as a
      // real byte and does not end the text.
      bytes += pieces[next() % (sizeof pieces / sizeof *pieces)];
    }
    ReadBack back(bytes);
    ASSERT_LE(back.rows.Count(), 50);
    // A 300-byte piece right after "NAM=" is longer than a name may be, so this limit is really
    // put to the test.
    for (const ExchangeItem& item : back.model->exchangeTable.items) ASSERT_LE(item.name.Length(), 255u);
  }
}

// A project of the tool as it was, with no old-version folder: read and
// written again, the same bytes, and nothing of old versions read into it.
TEST(ProjectFile, AProjectWithoutOldVersionFoldersKeepsItsBytesThroughAReadAndAWrite) {
  const std::string before = Lines({"1", "a.dll C:\\New 512 1999/01/02 03:04 ", "TIT=T", "CM1=", "CM2=", "CRA=K",
                                    "NAM=Item", "MOT=a.dll", "NEW=a.dll", "FEND", "NEND"});
  ReadBack back(before);
  EXPECT_EQ(back.model->oldVersions.count, 0);
  EXPECT_FALSE(back.model->oldVersions.deltasOnly);
  EXPECT_EQ(FormatProjectFile(*back.model, back.rows), before);
}

TEST(ProjectFile, OldVersionFoldersAndTheDeltaBoxFollowTheItemsAndReadBack) {
  auto model = NewModel();
  MemoryFileList rows;
  model->exchangeTable.items[0].name.Store("Item");
  SetPair(*model, 0, 0, "sub\\a.dll", "a.dll");
  OldVersionFolders& old = model->oldVersions;
  old.folders[0].Store("D:\\旧版\\1.0");
  old.folders[1].Store("E:\\表 ソ\\1.1");  // 表 and ソ end in 0x5C
  old.count = 2;
  old.deltasOnly = true;
  const std::string bytes = FormatProjectFile(*model, rows);
  EXPECT_EQ(bytes, Lines({"0", "TIT=", "CM1=", "CM2=", "CRA=", "NAM=Item", "MOT=sub\\a.dll", "NEW=a.dll", "FEND",
                          "NEND", "ODR=D:\\旧版\\1.0", "ODR=E:\\表 ソ\\1.1", "DLT=1"}));
  ReadBack back(bytes);
  EXPECT_EQ(back.model->oldVersions.count, 2);
  EXPECT_EQ(back.model->oldVersions.folders[0].View(), "D:\\旧版\\1.0");
  EXPECT_EQ(back.model->oldVersions.folders[1].View(), "E:\\表 ソ\\1.1");
  EXPECT_TRUE(back.model->oldVersions.deltasOnly);
  EXPECT_TRUE(SameItems(back.model->exchangeTable, model->exchangeTable));
  EXPECT_EQ(FormatProjectFile(*back.model, back.rows), bytes);

  // The delta box alone is kept too; folders alone write no "DLT=".
  old.count = 0;
  EXPECT_EQ(FormatProjectFile(*model, rows).substr(bytes.find("ODR=")), "DLT=1\r\n");
  old.count = 1;
  old.deltasOnly = false;
  EXPECT_EQ(FormatProjectFile(*model, rows).substr(bytes.find("ODR=")), "ODR=D:\\旧版\\1.0\r\n");
}

TEST(ProjectFile, OldVersionFoldersBeyondTheBoundOrTooLongAreNotRead) {
  std::string bytes = Lines({"0", "TIT=", "CM1=", "CM2=", "CRA=", "ODR="});
  bytes += "ODR=C:\\" + std::string(253, 'x') + "\r\n";  // 256 bytes: never cut into another path
  for (int f = 0; f < kMaxOldVersionFolders + 2; ++f) bytes += "ODR=C:\\v" + std::to_string(f) + "\r\n";
  bytes += "DLT=0\r\n";
  ReadBack back(bytes);
  ASSERT_EQ(back.model->oldVersions.count, kMaxOldVersionFolders);
  EXPECT_EQ(back.model->oldVersions.folders[0].View(), "C:\\v0");
  EXPECT_EQ(back.model->oldVersions.folders[kMaxOldVersionFolders - 1].View(), "C:\\v15");
  EXPECT_FALSE(back.model->oldVersions.deltasOnly);

  // A new project, or one opened over it, starts without them.
  ParseProjectFile(Lines({"0", "TIT=", "CM1=", "CM2=", "CRA="}), *back.model, back.rows);
  EXPECT_EQ(back.model->oldVersions.count, 0);
}
