#include "archiver/core/command_line.h"

#include <gtest/gtest.h>

namespace {

struct GoodLine {
  const char* line;
  UnlhaCommandKind kind;
  const char* archive;
  const char* file;
};

const GoodLine kGood[] = {
    // The authoring tool's lines, byte for byte.
    {"a \"C:\\out\\upd.\" \"C:\\new\\a.dll\"", UnlhaCommandKind::kAdd, "C:\\out\\upd.", "C:\\new\\a.dll"},
    {"s -gw4 \"C:\\out\\upd.lzh\"", UnlhaCommandKind::kMakeExecutable, "C:\\out\\upd.lzh", ""},
    // Names whose last byte is 0x5C, right before the closing quote.
    {"a \"C:\\ソ\\表\" \"C:\\能\\予\"", UnlhaCommandKind::kAdd, "C:\\ソ\\表", "C:\\能\\予"},
    {"s -gw4 \"D:\\表\"", UnlhaCommandKind::kMakeExecutable, "D:\\表", ""},
    // Blanks inside quotes, several blanks and tabs between, bare arguments.
    {"a  \"C:\\my out\\x\"\t\"C:\\a b.txt\" ", UnlhaCommandKind::kAdd, "C:\\my out\\x", "C:\\a b.txt"},
    {"a x.lzh f.txt", UnlhaCommandKind::kAdd, "x.lzh", "f.txt"},
    {"s \"x\"", UnlhaCommandKind::kMakeExecutable, "x", ""},
    {"A \"x\" \"$\"", UnlhaCommandKind::kAdd, "x", "$"},
};

TEST(CommandLine, ReadsBothForms) {
  for (const GoodLine& c : kGood) {
    UnlhaCommand command;
    std::string error;
    ASSERT_TRUE(ParseUnlhaCommand(c.line, command, error)) << c.line << ": " << error;
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.archive, c.archive) << c.line;
    EXPECT_EQ(command.file, c.file) << c.line;
  }
}

TEST(CommandLine, RefusesEverythingElse) {
  const char* const bad[] = {
      "",
      "   ",
      "x \"a\" \"b\"",
      "a \"C:\\out\\upd.\"",                    // no file
      "a \"a\" \"b\" \"c\"",                    // one file per call
      "a \"\" \"C:\\new\\a.dll\"",              // no archive chosen yet
      "a \"C:\\out\\x\" \"\"",
      "a -gw4 \"x\" \"y\"",                     // the switch is s's
      "s -gw5 \"x\"",
      "s -gw4",
      "s -gw4 \"x\" \"y\"",
      "s -gw4 \"C:\\表",                         // quote never closed (cut line)
      "a \"C:\\out\\upd.\" \"C:\\new\\a.d",
      "ax \"a\" \"b\"",
  };
  for (const char* line : bad) {
    UnlhaCommand command;
    std::string error;
    EXPECT_FALSE(ParseUnlhaCommand(line, command, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
