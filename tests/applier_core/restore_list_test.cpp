/*
 * Pins down the text form of a RestoreList byte for byte, in both directions. TwoEntries and
 * kTwoEntries hold the same list as a structure and as text, so the writer and the reader are each
 * checked against a fixed value and not only against each other. Further tests cover the largest
 * list, malformed input, the numbering of copies and the hash. Whenever reading fails, the list
 * must end up with a count of 0.
 */
#include "applier/core/restore_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace applier;

namespace {

// Must stay in step with kTwoEntries. The values exercise the fixed-width fields: 9 needs fifteen
// leading zeros, and the first hash starts with a zero digit that must not be lost.
std::unique_ptr<RestoreList> TwoEntries() {
  auto list = std::make_unique<RestoreList>();
  list->count = 2;
  list->entries[0].path.Store("d:\\app\\\x95\x5c.dll");  // 表.dll: trail byte 0x5C
  list->entries[0].copyName = CopyNameOf(0);
  list->entries[0].newSize = 9;
  list->entries[0].newHash = 0x0123456789abcdefull;
  list->entries[1].path.Store("C:\\x y\\b.ini");
  list->entries[1].copyName = CopyNameOf(1);
  list->entries[1].newSize = 0x1ffffffffull;  // beyond 32 bits
  list->entries[1].newHash = kFnvStart;
  return list;
}

// Gives the writer the largest buffer a list may need, then cuts the string to the length
// returned. A writer that returns 0 therefore yields an empty string.
std::string Written(const RestoreList& list) {
  std::string bytes(kRestoreListMaxBytes, '\0');
  bytes.resize(WriteRestoreList(list, &bytes[0], bytes.size()));
  return bytes;
}

// A first line, then one line per file: path, copy name, size and hash, parted by tabs and ended
// by CR LF. Size and hash are 16 lower-case hex digits each, so 0x1ffffffff is written as
// 00000001ffffffff.
const char kTwoEntries[] =
    "Tarvelmond restore list 1\r\n"
    "d:\\app\\\x95\x5c.dll\t001.old\t0000000000000009\t0123456789abcdef\r\n"
    "C:\\x y\\b.ini\t002.old\t00000001ffffffff\tcbf29ce484222325\r\n";

}  // namespace

TEST(RestoreList, WritesOneLineOfFourFieldsPerFile) {
  EXPECT_EQ(Written(*TwoEntries()), kTwoEntries);
  EXPECT_EQ(Written(RestoreList()), "Tarvelmond restore list 1\r\n");
}

TEST(RestoreList, ReadsWhatItWrote) {
  const auto written = TwoEntries();
  auto read = std::make_unique<RestoreList>();
  ASSERT_TRUE(ReadRestoreList(kTwoEntries, *read));
  ASSERT_EQ(read->count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(read->entries[i].path, written->entries[i].path);
    EXPECT_EQ(read->entries[i].copyName, written->entries[i].copyName);
    EXPECT_EQ(read->entries[i].newSize, written->entries[i].newSize);
    EXPECT_EQ(read->entries[i].newHash, written->entries[i].newHash);
  }
  // A list of no files is a list too.
  EXPECT_TRUE(ReadRestoreList("Tarvelmond restore list 1\r\n", *read));
  // The list held two entries from the read above, so reading has to reset the count.
  EXPECT_EQ(read->count, 0);
}

TEST(RestoreList, AFullListFitsAndOneMoreLineIsRefused) {
  auto list = std::make_unique<RestoreList>();
  list->count = kMaxRestoreEntries;
  for (int i = 0; i < kMaxRestoreEntries; ++i) {
    // The longest path a Text256 holds: 3 + 252 bytes. With a seven-byte copy name, two 16-digit
    // fields, three tabs and CR LF, such a line takes 299 bytes.
    list->entries[i].path.Store("c:\\" + std::string(252, 'p'));  // 255 bytes
    list->entries[i].copyName = CopyNameOf(i);
  }
  std::string bytes = Written(*list);
  ASSERT_FALSE(bytes.empty());
  auto read = std::make_unique<RestoreList>();
  ASSERT_TRUE(ReadRestoreList(bytes, *read));
  EXPECT_EQ(read->count, kMaxRestoreEntries);
  EXPECT_EQ(read->entries[99].copyName.View(), "100.old");
  // This line is well formed, so it is refused for exceeding the entry limit; the entries before
  // it are not kept as a partial list.
  bytes += "c:\\x\t101.old\t0000000000000000\t0000000000000000\r\n";
  EXPECT_FALSE(ReadRestoreList(bytes, *read));
  EXPECT_EQ(read->count, 0);
  // The writer never goes beyond its buffer.
  char small[64];
  // The first line takes 27 bytes and would fit in 64, but the first entry would not. The result
  // is 0, not the length of the part that fits.
  EXPECT_EQ(WriteRestoreList(*list, small, sizeof small), 0u);
}

TEST(RestoreList, RefusesAnythingButAWholeList) {
  const std::string first = "Tarvelmond restore list 1\r\n";
  // Has no line end, so that cases can add a wrong one or append a fifth field.
  const std::string good = "c:\\a\\b.dll\t001.old\t0000000000000001\t00000000000000ff";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"another first line", "Tarvelmond restore list 2\r\n" + good + "\r\n"},
      {"first line without CR LF", "Tarvelmond restore list 1" + good + "\r\n"},
      {"last line without its line end", first + good},
      {"LF alone", first + good + "\n"},
      {"CR alone", first + good + "\r"},
      {"three fields", first + "c:\\a\\b.dll\t001.old\t0000000000000001\r\n"},
      {"five fields", first + good + "\tmore\r\n"},
      {"a relative path", first + "a\\b.dll\t001.old\t0000000000000001\t00000000000000ff\r\n"},
      {"no drive letter", first + "1:\\b.dll\t001.old\t0000000000000001\t00000000000000ff\r\n"},
      {"a path of 256 bytes", first + "c:\\" + std::string(253, 'p') + "\t001.old\t0000000000000001\t00000000000000ff\r\n"},
      {"a copy name with a folder", first + "c:\\a\\b.dll\t..\\x\t0000000000000001\t00000000000000ff\r\n"},
      {"an empty copy name", first + "c:\\a\\b.dll\t\t0000000000000001\t00000000000000ff\r\n"},
      {"a copy name of 16 bytes", first + "c:\\a\\b.dll\t0123456789abcdef\t0000000000000001\t00000000000000ff\r\n"},
      {"a short size", first + "c:\\a\\b.dll\t001.old\t1\t00000000000000ff\r\n"},
      {"upper-case hex", first + "c:\\a\\b.dll\t001.old\t0000000000000001\t00000000000000FF\r\n"},
      {"a hash that is no hex", first + "c:\\a\\b.dll\t001.old\t0000000000000001\t0000000000000g00\r\n"},
      {"a zero byte in the path", first + std::string("c:\\a\0b.dll\t001.old\t0000000000000001\t00000000000000ff\r\n", 52)},
      {"an empty line", first + "\r\n"},
  };
  auto list = std::make_unique<RestoreList>();
  for (const Case& c : cases) {
    // A count left over from before, so that the 0 expected below can only come from the failed
    // read.
    list->count = 7;
    EXPECT_FALSE(ReadRestoreList(c.bytes, *list)) << c.what;
    EXPECT_EQ(list->count, 0) << c.what;
  }
  // The text the cases share is accepted once it has its line end, so it is not what gets them
  // refused.
  EXPECT_TRUE(ReadRestoreList(first + good + "\r\n", *list));
}

// The index counts from 0 and the name from 1, padded to three digits: index 41 gives 042.old.
TEST(RestoreList, CopyNamesAreNumbered) {
  EXPECT_EQ(CopyNameOf(0).View(), "001.old");
  EXPECT_EQ(CopyNameOf(41).View(), "042.old");
  EXPECT_EQ(CopyNameOf(99).View(), "100.old");
}

// The optional third argument is the hash so far, which lets data be hashed block by block.
// Without it hashing begins at the standard start value, which is also the result for no bytes.
TEST(RestoreList, HashIsFnv1a64) {
  // The published test values of FNV-1a, 64 bits.
  EXPECT_EQ(HashBytes("", 0), 0xcbf29ce484222325ull);
  EXPECT_EQ(HashBytes("a", 1), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(HashBytes("foobar", 6), 0x85944171f73967e8ull);
  // In pieces as in one go.
  EXPECT_EQ(HashBytes("bar", 3, HashBytes("foo", 3)), HashBytes("foobar", 6));
}
