#include "applier/core/restore_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace applier;

namespace {

FileContent ContentOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

std::unique_ptr<RestoreList> TwoEntries() {
  auto list = std::make_unique<RestoreList>();
  list->count = 2;
  list->entries[0].path.Store("d:\\app\\\x95\x5c.dll");  // 表.dll: trail byte 0x5C
  list->entries[0].copyName = CopyNameOf(0);
  list->entries[0].copy = ContentOf("abc");
  list->entries[0].written = ContentOf("");
  list->entries[1].path.Store("C:\\x y\\b.ini");
  list->entries[1].copyName = CopyNameOf(1);
  list->entries[1].copy.size = 0x1ffffffffull;  // beyond 32 bits
  list->entries[1].copy.digest.fill(0xa5);
  list->entries[1].written = ContentOf("abc");
  return list;
}

// Gives the writer the largest buffer a list may need, then cuts the string to the length
// returned. A writer that returns 0 therefore yields an empty string.
std::string Written(const RestoreList& list) {
  std::string bytes(kRestoreListMaxBytes, '\0');
  bytes.resize(WriteRestoreList(list, &bytes[0], bytes.size()));
  return bytes;
}

// SHA-256 of "abc" and of nothing, the standard's own examples.
const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kNothing = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
std::string A5s() {
  std::string text;
  for (int i = 0; i < 32; ++i) text += "a5";
  return text;
}

std::string TwoEntriesText() {
  return "Tarvelmond restore list 2\r\n"
         "d:\\app\\\x95\x5c.dll\t001.old\t0000000000000003\t" + kAbc + "\t0000000000000000\t" + kNothing + "\r\n" +
         "C:\\x y\\b.ini\t002.old\t00000001ffffffff\t" + A5s() + "\t0000000000000003\t" + kAbc + "\r\n";
}

}  // namespace

TEST(RestoreList, WritesOneLineOfSixFieldsPerFile) {
  EXPECT_EQ(Written(*TwoEntries()), TwoEntriesText());
  EXPECT_EQ(Written(RestoreList()), "Tarvelmond restore list 2\r\n");
}

TEST(RestoreList, ReadsWhatItWrote) {
  const auto written = TwoEntries();
  auto read = std::make_unique<RestoreList>();
  ASSERT_TRUE(ReadRestoreList(TwoEntriesText(), *read));
  ASSERT_EQ(read->count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(read->entries[i].path, written->entries[i].path);
    EXPECT_EQ(read->entries[i].copyName, written->entries[i].copyName);
    EXPECT_TRUE(read->entries[i].copy == written->entries[i].copy) << i;
    EXPECT_TRUE(read->entries[i].written == written->entries[i].written) << i;
  }
  // A list of no files is a list too.
  EXPECT_TRUE(ReadRestoreList("Tarvelmond restore list 2\r\n", *read));
  EXPECT_EQ(read->count, 0);
}

TEST(RestoreList, AFullListFitsAndOneMoreLineIsRefused) {
  auto list = std::make_unique<RestoreList>();
  list->count = kMaxRestoreEntries;
  for (int i = 0; i < kMaxRestoreEntries; ++i) {
    list->entries[i].path.Store("c:\\" + std::string(252, 'p'));  // 255 bytes
    list->entries[i].copyName = CopyNameOf(i);
  }
  std::string bytes = Written(*list);
  ASSERT_FALSE(bytes.empty());
  auto read = std::make_unique<RestoreList>();
  ASSERT_TRUE(ReadRestoreList(bytes, *read));
  EXPECT_EQ(read->count, kMaxRestoreEntries);
  EXPECT_EQ(read->entries[99].copyName.View(), "100.old");
  const std::string zeros = "\t0000000000000000\t" + std::string(64, '0');
  bytes += "c:\\x\t101.old" + zeros + zeros + "\r\n";
  EXPECT_FALSE(ReadRestoreList(bytes, *read));
  EXPECT_EQ(read->count, 0);
  // The writer never goes beyond its buffer.
  char small[64];
  EXPECT_EQ(WriteRestoreList(*list, small, sizeof small), 0u);
}

TEST(RestoreList, RefusesAnythingButAWholeList) {
  const std::string first = "Tarvelmond restore list 2\r\n";
  const std::string content = "\t0000000000000003\t" + kAbc;
  const std::string good = "c:\\a\\b.dll\t001.old" + content + content;
  const std::string second = "c:\\a\\c.dll\t002.old" + content + content + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the list of the older format", "Tarvelmond restore list 1\r\nc:\\a\\b.dll\t001.old\t0000000000000001\t00000000000000ff\r\n"},
      {"another first line", "Tarvelmond restore list 3\r\n" + good + "\r\n"},
      {"first line without CR LF", "Tarvelmond restore list 2" + good + "\r\n"},
      {"last line without its line end", first + good},
      {"LF alone", first + good + "\n"},
      {"CR alone", first + good + "\r"},
      {"five fields", first + "c:\\a\\b.dll\t001.old" + content + "\t0000000000000003\r\n"},
      {"seven fields", first + good + "\tmore\r\n"},
      {"a relative path", first + "a\\b.dll\t001.old" + content + content + "\r\n"},
      {"no drive letter", first + "1:\\b.dll\t001.old" + content + content + "\r\n"},
      {"a path of 256 bytes", first + "c:\\" + std::string(253, 'p') + "\t001.old" + content + content + "\r\n"},
      {"a copy name with a folder", first + "c:\\a\\b.dll\t..\\x" + content + content + "\r\n"},
      {"a copy of another folder", first + "c:\\a\\b.dll\tc:\\001.old" + content + content + "\r\n"},
      {"an empty copy name", first + "c:\\a\\b.dll\t" + content + content + "\r\n"},
      {"the copy of another line", first + good + "\r\n" + "c:\\a\\c.dll\t001.old" + content + content + "\r\n"},
      {"the copies out of order", first + second + good + "\r\n"},
      {"the copy's name in other case", first + "c:\\a\\b.dll\t001.OLD" + content + content + "\r\n"},
      {"a short size", first + "c:\\a\\b.dll\t001.old\t3\t" + kAbc + content + "\r\n"},
      {"a short digest", first + "c:\\a\\b.dll\t001.old\t0000000000000003\t" + kAbc.substr(2) + content + "\r\n"},
      {"upper-case hex", first + "c:\\a\\b.dll\t001.old\t0000000000000003\tBA" + kAbc.substr(2) + content + "\r\n"},
      {"a digest that is no hex", first + "c:\\a\\b.dll\t001.old" + content + "\t0000000000000003\tg" + kAbc.substr(1) + "\r\n"},
      {"a zero byte in the path", first + std::string("c:\\a\0b.dll", 10) + "\t001.old" + content + content + "\r\n"},
      {"an empty line", first + "\r\n"},
  };
  auto list = std::make_unique<RestoreList>();
  for (const Case& c : cases) {
    list->count = 7;
    EXPECT_FALSE(ReadRestoreList(c.bytes, *list)) << c.what;
    EXPECT_EQ(list->count, 0) << c.what;
  }
  EXPECT_TRUE(ReadRestoreList(first + good + "\r\n" + second, *list));
  EXPECT_EQ(list->count, 2);
}

// The index counts from 0 and the name from 1, padded to three digits: index 41 gives 042.old.
TEST(RestoreList, CopyNamesAreNumbered) {
  EXPECT_EQ(CopyNameOf(0).View(), "001.old");
  EXPECT_EQ(CopyNameOf(41).View(), "042.old");
  EXPECT_EQ(CopyNameOf(99).View(), "100.old");
}
