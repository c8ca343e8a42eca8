/*
 * Tests how an options text of "$Key=value" lines becomes an ExtractOptions, and how the values
 * for one user are then chosen from it. ParseExtractOptions fills a field for each key it knows
 * and returns false, with the fields cleared, for bytes that are no such text.
 * ChooseExtractOptions works on the parsed result: it takes whether the user is Japanese and
 * settles each value between a plain key and its E twin. Parsing therefore has to succeed before
 * choosing makes sense.
 */
#include "archiver/core/extract_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The options file as the authoring tool writes it, with a temporary folder
// whose name holds 0x5C trail bytes.
const char kNineLines[] =
    "$Command=Tarvelmond.exe\r\n"
    "$WindowTitle=Preparing...\r\n"
    "$InstallTitle=Extract Directory\r\n"
    "$InstallDir=C:\\表ソ\\\r\n"
    "$ECommand=Tarvelmond.exe\r\n"
    "$EWindowTitle=Preparing...\r\n"
    "$EInstallTitle=Extract Directory\r\n"
    "$EInstallDir=C:\\表ソ\\\r\n"
    "$Flag=31\r\n";

TEST(ExtractOptions, ReadsTheNineLinesWithCrLfOrLf) {
  std::string lf = kNineLines;
  // Each pass erases only the \r of the next pair, so the \n stays and the loop ends when no pair
  // is left. Both texts must give equal fields, so no value may keep a \r at its end.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  for (const std::string& text : {std::string(kNineLines), lf}) {
    ExtractOptions options;
    ASSERT_TRUE(ParseExtractOptions(text, options)) << text;
    EXPECT_EQ(options.command, "Tarvelmond.exe");
    EXPECT_EQ(options.windowTitle, "Preparing...");
    EXPECT_EQ(options.installTitle, "Extract Directory");
    EXPECT_EQ(options.installDir, "C:\\表ソ\\");
    EXPECT_EQ(options.eCommand, "Tarvelmond.exe");
    EXPECT_EQ(options.eWindowTitle, "Preparing...");
    EXPECT_EQ(options.eInstallTitle, "Extract Directory");
    EXPECT_EQ(options.eInstallDir, "C:\\表ソ\\");
    EXPECT_TRUE(options.hasFlag);
    EXPECT_EQ(options.flag, 31u);
  }
}

TEST(ExtractOptions, KeepsValuesAsTheyStandAndIgnoresWhatItDoesNotKnow) {
  ExtractOptions options;
  ASSERT_TRUE(ParseExtractOptions("; a comment\r\n"
                                  "$Unknown=whatever\r\n"
                                  "no dollar=here\r\n"
                                  "$command=予定 a=b.exe \r\n"  // keys without regard to case
                                  "$InstallDir=\r\n"            // empty: the temporary folder
                                  "$WindowTitle=first\r\n"
                                  "$WindowTitle=last",          // the last one wins; no line end
                                  options));
  // Only the first = parts key from value, so "a=b.exe" keeps its own, and the blank before the
  // line end is not trimmed.
  EXPECT_EQ(options.command, "予定 a=b.exe ");
  EXPECT_EQ(options.installDir, "");
  EXPECT_EQ(options.windowTitle, "last");
  EXPECT_EQ(options.eCommand, "");
  EXPECT_FALSE(options.hasFlag);
}

// Only digits may follow the =, without sign or blank. 4294967295 is the largest value that fits;
// 4294967296 is refused, not wrapped to 0.
TEST(ExtractOptions, FlagIsADecimalNumberOf32Bits) {
  struct Case {
    const char* text;
    bool hasFlag;
    std::uint32_t flag;
  };
  const Case cases[] = {
      {"$Flag=31", true, 31},         {"$Flag=0", true, 0},
      {"$Flag=4294967295", true, 0xFFFFFFFFu}, {"$Flag=4294967296", false, 0},
      {"$Flag=3x", false, 0},         {"$Flag=-1", false, 0},
      {"$Flag=", false, 0},           {"$Flag= 31", false, 0},
      {"$Flag=31\r\n$Flag=bad", false, 0},
  };
  for (const Case& c : cases) {
    ExtractOptions options;
    // A bad number does not spoil the text: parsing succeeds and leaves hasFlag false and flag 0.
    // A later bad line also takes back an earlier good one, as in 31 followed by "bad".
    ASSERT_TRUE(ParseExtractOptions(c.text, options)) << c.text;
    EXPECT_EQ(options.hasFlag, c.hasFlag) << c.text;
    EXPECT_EQ(options.flag, c.flag) << c.text;
  }
}

TEST(ExtractOptions, RefusesBytesThatAreNoOptionsText) {
  const std::string cases[] = {
      "",
      "hello\r\nworld\r\n",                        // no "$Key=" line at all
      "$=x\r\n$Command\r\n",                       // no key, no "="
      std::string("$Command=a.exe\0\r\n", 17),     // a zero byte
      "$Command=a.exe\r\n" + std::string(kMaxExtractOptionsSize, ' '),
  };
  for (const std::string& text : cases) {
    ExtractOptions options;
    // Filled beforehand to show that a refusal clears the fields and leaves nothing of an earlier
    // parse.
    options.command = "left over";
    EXPECT_FALSE(ParseExtractOptions(text, options)) << text.substr(0, 40);
    EXPECT_EQ(options.command, "");
  }
  ExtractOptions options;
  // The first line is 16 bytes long, so this text is exactly kMaxExtractOptionsSize bytes and
  // still accepted: the limit is inclusive.
  EXPECT_TRUE(ParseExtractOptions("$Command=a.exe\r\n" + std::string(kMaxExtractOptionsSize - 16, ' '), options));
}

TEST(ExtractOptions, TheEnglishKeysServeAUserWhoIsNotJapanese) {
  ExtractOptions options;
  ASSERT_TRUE(ParseExtractOptions("$Command=表示.exe\n$WindowTitle=準備中\n$InstallTitle=展開先\n"
                                  "$InstallDir=C:\\能\\\n$ECommand=show.exe\n$EWindowTitle=Preparing\n"
                                  "$EInstallDir=C:\\en\\\n$Flag=6\n",
                                  options));
  const ChosenOptions japanese = ChooseExtractOptions(options, true);
  EXPECT_EQ(japanese.command, "表示.exe");
  EXPECT_EQ(japanese.windowTitle, "準備中");
  EXPECT_EQ(japanese.installTitle, "展開先");
  EXPECT_EQ(japanese.installDir, "C:\\能\\");
  EXPECT_EQ(japanese.flag, 6u);

  const ChosenOptions other = ChooseExtractOptions(options, false);
  EXPECT_EQ(other.command, "show.exe");
  EXPECT_EQ(other.windowTitle, "Preparing");
  EXPECT_EQ(other.installTitle, "展開先");  // no $EInstallTitle: the plain one stays
  EXPECT_EQ(other.installDir, "C:\\en\\");
  EXPECT_EQ(other.flag, 6u);

  ExtractOptions noFlag;
  ASSERT_TRUE(ParseExtractOptions("$Command=a.exe\r\n$Flag=x\r\n", noFlag));
  // Without a usable $Flag the choice falls back to 31, not to the 0 that parsing left in the
  // field.
  EXPECT_EQ(ChooseExtractOptions(noFlag, true).flag, 31u);
}

}  // namespace
