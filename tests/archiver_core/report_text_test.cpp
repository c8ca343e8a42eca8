/*
 * Checks the report text byte by byte, in two groups. Two tests look for the wording, sizes, paths
 * and codes that the formatting functions put into a report. The other two give CopyReport small
 * buffers filled with '#', so that a write beyond the copied text and its terminator shows up as a
 * changed byte.
 */
#include "archiver/core/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReportText, AddReportNamesEntrySizesAndMethod) {
  AddedEntry added;
  added.archive = "C:\\out\\表.lzh";
  added.file = "C:\\new\\ソ.dll";
  added.name = "ソ.dll";
  added.method = "-lh5-";
  added.originalSize = 12345;
  added.packedSize = 678;
  const std::string text = FormatAddReport(added);
  for (const char* part : {"追加しました: ソ.dll", "12345 バイト", "678 バイト", "-lh5-", "C:\\out\\表.lzh", "C:\\new\\ソ.dll"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  added.replaced = true;
  // A backward search from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(FormatAddReport(added).rfind("置き換えました: ", 0), 0u);
}

TEST(ReportText, ErrorReportStartsWithItsCode) {
  const std::string text = FormatErrorReport(UnlhaResult::kFileUnreadable, "C:\\予", "");
  EXPECT_EQ(text.rfind("エラー 3: ", 0), 0u) << text;
  EXPECT_NE(text.find("C:\\予\r\n"), std::string::npos) << text;
  EXPECT_NE(FormatErrorReport(UnlhaResult::kArchiveUnreadable, "x", "CRC mismatch").find("\r\nCRC mismatch\r\n"),
            std::string::npos);
}

TEST(ReportText, CopyIsCutAtACharacterAndNeverPastTheSize) {
  // "ab表c": a double-byte character at bytes 2 and 3.
  const std::string report = "ab表c";
  struct Cut {
    std::uint32_t size;
    const char* kept;
  };
  // The terminating zero counts towards the size. Size 4 has room for three bytes, but the third
  // would be half of 表, so "ab" is kept; size 5 takes the character whole.
  const Cut cuts[] = {{1, ""}, {2, "a"}, {3, "ab"}, {4, "ab"}, {5, "ab表"}, {6, "ab表c"}, {40, "ab表c"}};
  for (const Cut& cut : cuts) {
    std::vector<char> buffer(cut.size + 1, '#');  // one guard byte after the given size
    const std::size_t copied = CopyReport(report, buffer.data(), cut.size);
    EXPECT_EQ(std::string(buffer.data()), cut.kept) << cut.size;
    EXPECT_EQ(copied, std::string(cut.kept).size()) << cut.size;
    EXPECT_EQ(buffer[cut.size], '#') << cut.size;
    for (std::size_t i = copied + 1; i < cut.size; ++i) EXPECT_EQ(buffer[i], '#') << "touched byte " << i;
  }
}

TEST(ReportText, NullOrEmptyBufferReceivesNothing) {
  EXPECT_EQ(CopyReport("abc", nullptr, 100), 0u);
  char guard = '#';
  EXPECT_EQ(CopyReport("abc", &guard, 0), 0u);
  EXPECT_EQ(guard, '#');
}

}  // namespace
