#include "applier/core/transfer_journal.h"

#include <gtest/gtest.h>

#include <string>

namespace applier {
namespace {

std::string JournalOf(int rows, const std::string& body) {
  char line[2 * kJournalLineBytes];
  return std::string(line, WriteJournalHeader(rows, line)) + body;
}
std::string Start(int row) {
  char line[kJournalLineBytes];
  return std::string(line, WriteJournalStart(row, line));
}
std::string Done(int row) {
  char line[kJournalLineBytes];
  return std::string(line, WriteJournalDone(row, line));
}
std::string End() {
  char line[kJournalLineBytes];
  return std::string(line, WriteJournalEnd(line));
}

TEST(TransferJournal, LinesAreWrittenAsTheFormatSays) {
  EXPECT_EQ(JournalOf(3, Start(0) + Done(0) + Start(12) + End()),
            "TJRN 1\r\nROWS 3\r\nSTART 0\r\nDONE 0\r\nSTART 12\r\nEND\r\n");
  EXPECT_LE(Start(kMaxJournalRows - 1).size(), kJournalLineBytes);
}

// Every point a crash can leave the journal at, and what the next start
// must put back.
TEST(TransferJournal, ACutJournalNamesEveryRowThatMayHaveBeenTouched) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ended;
    std::string started, done;  // one character per row
  };
  const Case cases[] = {
      {"planned, nothing touched", JournalOf(3, ""), false, "---", "---"},
      {"cut inside a replace", JournalOf(3, Start(0) + Done(0) + Start(1)), false, "xx-", "x--"},
      {"cut while writing DONE", JournalOf(3, Start(0) + "DON"), false, "x--", "---"},
      {"cut while writing START", JournalOf(3, Start(0) + Done(0) + "STA"), false, "x--", "x--"},
      {"all replaced, before END", JournalOf(2, Start(0) + Done(0) + Start(1) + Done(1)), false, "xx", "xx"},
      {"ended", JournalOf(2, Start(0) + Done(0) + Start(1) + Done(1) + End()), true, "xx", "xx"},
  };
  for (const Case& c : cases) {
    JournalState state;
    ASSERT_TRUE(ReadJournal(c.bytes, state)) << c.what;
    EXPECT_EQ(state.ended, c.ended) << c.what;
    std::string started, done;
    for (int i = 0; i < state.rows; ++i) {
      started += state.started[i] ? 'x' : '-';
      done += state.done[i] ? 'x' : '-';
    }
    EXPECT_EQ(started, c.started) << c.what;
    EXPECT_EQ(done, c.done) << c.what;
  }
}

TEST(TransferJournal, ThePackageLineNamesThePackageThatWroteIt) {
  const std::string package(kJournalPackageChars, 'a');
  char out[3 * kJournalLineBytes];
  std::string bytes(out, WriteJournalHeader(2, package, out));
  EXPECT_EQ(bytes, "TJRN 1\r\nPKG " + package + "\r\nROWS 2\r\n");
  bytes += std::string(out, WriteJournalStart(1, out));
  static JournalState state;
  ASSERT_TRUE(ReadJournal(bytes, state));
  EXPECT_EQ(std::string(state.package), package);
  EXPECT_EQ(state.rows, 2);
  EXPECT_TRUE(state.started[1]);
  EXPECT_FALSE(state.ended);
  // Once only, before ROWS, and never longer than a digest's hex.
  for (const std::string& wrong : {std::string("TJRN 1\r\nPKG a\r\nPKG b\r\nROWS 1\r\n"),
                                   std::string("TJRN 1\r\nROWS 1\r\nPKG a\r\n"),
                                   "TJRN 1\r\nPKG " + package + "b\r\nROWS 1\r\n"})
    EXPECT_FALSE(ReadJournal(wrong, state)) << wrong;
}

TEST(TransferJournal, AnythingElseIsNoJournal) {
  const std::string cases[] = {
      "",
      "TJRN 1\r\n",                       // cut before its plan: nothing was touched
      "TJRN 2\r\nROWS 1\r\n",
      JournalOf(2, Start(2)),             // a row past the plan
      JournalOf(2, Done(1)),              // done before started
      JournalOf(2, "START 01\r\n"),
      JournalOf(2, "START -1\r\n"),
      JournalOf(2, End() + Start(0)),     // something after the end
      JournalOf(2, "PAUSE\r\n"),
      "TJRN 1\r\nROWS 6401\r\n",
  };
  for (const std::string& bytes : cases) {
    JournalState state;
    EXPECT_FALSE(ReadJournal(bytes, state)) << bytes;
    EXPECT_FALSE(state.valid);
    EXPECT_EQ(state.rows, 0);
  }
}

}  // namespace
}  // namespace applier
