#include "applier/core/run_options.h"

#include <gtest/gtest.h>

#include <string>

namespace applier {
namespace {

std::u16string TextOf(const OptionText& text) { return std::u16string(text.units, text.size); }

TEST(RunOptions, NoArgumentsIsTheInteractiveRun) {
  for (const char16_t* line : {u"Tarvelmond.exe", u"\"C:\\a b\\Tarvelmond.exe\"", u"  x.exe   ", u""}) {
    RunOptions options;
    options.silent = true;
    EXPECT_EQ(ParseRunOptions(line, options).error, OptionsError::kNone);
    EXPECT_FALSE(options.silent);
    EXPECT_FALSE(options.hasItem || options.hasLog || options.force || options.help);
  }
}

TEST(RunOptions, SwitchesAreReadWithoutRegardToCase) {
  RunOptions options;
  ASSERT_EQ(ParseRunOptions(u"\"C:\\pkg dir\\予定表.exe\" /s /Force /SKIPMISSING /closeApps", options).error,
            OptionsError::kNone);
  EXPECT_TRUE(options.silent);
  EXPECT_TRUE(options.force);
  EXPECT_TRUE(options.skipMissing);
  EXPECT_TRUE(options.closeApps);
  EXPECT_FALSE(options.help);
  ASSERT_EQ(ParseRunOptions(u"x.exe /?", options).error, OptionsError::kNone);
  EXPECT_TRUE(options.help);
}

TEST(RunOptions, ValuesKeepTheirCharactersQuotesAndBackslashes) {
  struct Case {
    const char16_t* line;
    std::u16string item, log;
  };
  const Case cases[] = {
      {u"x.exe /ITEM=本体 /LOG=C:\\logs\\run.log", u"本体", u"C:\\logs\\run.log"},
      // A quoted value with spaces, and a folder of a user whose name code page 932 lacks.
      {u"x.exe \"/item=表 ソ 能\" /log=\"C:\\Users\\Jürgen 김\\a.log\"", u"表 ソ 能", u"C:\\Users\\Jürgen 김\\a.log"},
      // The run-time's backslash rules: \\\" is \ and a quote, \\" ends quoting after one \.
      {u"x.exe /ITEM=a\\\\\\\"b /LOG=\"d:\\x\\\\\"", u"a\\\"b", u"d:\\x\\"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    ASSERT_EQ(ParseRunOptions(c.line, options).error, OptionsError::kNone);
    EXPECT_TRUE(options.hasItem);
    EXPECT_TRUE(options.hasLog);
    EXPECT_EQ(TextOf(options.item), c.item);
    EXPECT_EQ(TextOf(options.log), c.log);
  }
}

TEST(RunOptions, AnythingElseIsRefusedAndNamed) {
  struct Case {
    const char16_t* line;
    OptionsError error;
    std::u16string offending;
  };
  const std::u16string longValue = u"/LOG=" + std::u16string(kOptionTextCapacity, u'a');
  const std::u16string longLine = u"x.exe " + longValue;
  const Case cases[] = {
      {u"x.exe /S /QUIET", OptionsError::kUnknownSwitch, u"/QUIET"},
      {u"x.exe /SILENT", OptionsError::kUnknownSwitch, u"/SILENT"},
      {u"x.exe /S=1", OptionsError::kUnknownSwitch, u"/S=1"},
      {u"x.exe /ITEM", OptionsError::kMissingValue, u"/ITEM"},
      {u"x.exe /LOG=", OptionsError::kMissingValue, u"/LOG="},
      {u"x.exe -S", OptionsError::kNotASwitch, u"-S"},
      {u"x.exe C:\\x.txt", OptionsError::kNotASwitch, u"C:\\x.txt"},
      {u"x.exe /", OptionsError::kUnknownSwitch, u"/"},
      {longLine.c_str(), OptionsError::kValueTooLong, longValue.substr(0, kOptionTextCapacity)},
  };
  for (const Case& c : cases) {
    RunOptions options;
    const OptionsResult result = ParseRunOptions(c.line, options);
    EXPECT_EQ(result.error, c.error) << std::string(c.offending.begin(), c.offending.end());
    EXPECT_EQ(TextOf(result.offending), c.offending);
  }
}

TEST(RunOptions, ALogNamedAfterARefusedArgumentIsStillTaken) {
  RunOptions options;
  const OptionsResult result = ParseRunOptions(u"x.exe /QUIET /BAD /LOG=C:\\表\\l.txt", options);
  EXPECT_EQ(result.error, OptionsError::kUnknownSwitch);
  EXPECT_EQ(TextOf(result.offending), u"/QUIET");
  ASSERT_TRUE(options.hasLog);
  EXPECT_EQ(TextOf(options.log), u"C:\\表\\l.txt");
}

}  // namespace
}  // namespace applier
