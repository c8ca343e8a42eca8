// The conversion at the Win32 boundary: code page 932 in, UTF-16 out and back,
// whatever the system's code page is.
#include "common/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RoundTrip {
  const char* cp932;
  const wchar_t* wide;
};

// Names whose trail byte is 0x5C, a half-width katakana and plain ASCII.
const RoundTrip kRoundTrips[] = {
    {"\x95\x5C.txt", L"\u8868.txt"},            // 表.txt
    {"\x83\x5C\x83\x74\x83\x67", L"\u30BD\u30D5\u30C8"},  // ソフト
    {"\x94\x5C\x97\xCD", L"\u80FD\u529B"},        // 能力
    {"\x97\x5C\x92\xE8", L"\u4E88\u5B9A"},        // 予定
    {"\xCC\xA7\xB2\xD9", L"\uFF8C\uFF67\uFF72\uFF99"},  // ﾌｧｲﾙ
    {"c:\\a b\\x.dll", L"c:\\a b\\x.dll"},
    {"", L""},
};

TEST(WideText, CodePage932AndUtf16RoundTripWithTrailBackslashBytes) {
  for (const RoundTrip& row : kRoundTrips) {
    SCOPED_TRACE(row.cp932);
    wchar_t wide[64];
    ASSERT_TRUE(Cp932ToWide(row.cp932, wide, 64));
    EXPECT_EQ(std::wstring(wide), std::wstring(row.wide));
    char back[64];
    ASSERT_TRUE(WideToCp932(row.wide, back, 64));
    EXPECT_EQ(std::string(back), std::string(row.cp932));
  }
}

TEST(WideText, RefusesWhatDoesNotRoundTripInsteadOfGuessing) {
  char out[16] = "x";
  EXPECT_FALSE(WideToCp932(L"tmp\u00E9", out, sizeof out));  // é has no cp932 form; never "e"
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(WideToCp932(L"\U0001F600", out, sizeof out));
  wchar_t wide[16] = L"x";
  EXPECT_FALSE(Cp932ToWide("\x95", wide, 16));  // a lead byte with no trail byte
  EXPECT_STREQ(wide, L"");
}

TEST(WideText, RefusesATextThatDoesNotFitAndKeepsTheBufferTerminated) {
  wchar_t wide[4];
  EXPECT_FALSE(Cp932ToWide("abcd", wide, 4));
  EXPECT_TRUE(Cp932ToWide("abc", wide, 4));
  char bytes[3];
  EXPECT_FALSE(WideToCp932(L"\u8868a", bytes, 3));  // 表 takes two of the three bytes, "a" no room
  EXPECT_STREQ(bytes, "");
}

TEST(WideText, FixedBuffersCarryTheConversionResult) {
  WideText<8> ok("\x95\x5C");
  EXPECT_TRUE(ok.Ok());
  EXPECT_EQ(ok.View(), L"\u8868");
  WideText<8> bad("\x81");
  EXPECT_FALSE(bad.Ok());
  Text256 text("old");
  EXPECT_TRUE(StoreWide(L"\u4E88", text));
  EXPECT_EQ(text.View(), "\x97\x5C");
  EXPECT_FALSE(StoreWide(L"\u00E9", text));
  EXPECT_TRUE(text.Empty());
}

// The string forms: any length, and an empty text for what does not convert.
TEST(WideText, StringFormsConvertTextsOfAnyLengthOrGiveAnEmptyText) {
  for (const RoundTrip& row : kRoundTrips) {
    SCOPED_TRACE(row.cp932);
    EXPECT_EQ(WideString(row.cp932), std::wstring(row.wide));
    EXPECT_EQ(Cp932String(row.wide), std::string(row.cp932));
    EXPECT_EQ(Cp932StringShown(row.wide), std::string(row.cp932));
  }
  std::string longText;
  std::wstring longWide;
  for (int i = 0; i < 400; ++i) {
    longText += "\x95\x5C\\";  // 表 and a backslash: 1,200 bytes, past every path buffer
    longWide += L"\u8868\\";
  }
  EXPECT_EQ(WideString(longText), longWide);
  EXPECT_EQ(Cp932String(longWide), longText);
  EXPECT_EQ(WideString("a\x95"), L"");            // a lead byte with no trail byte
  EXPECT_EQ(WideString("\x85\x40"), L"");        // no character
  EXPECT_EQ(Cp932String(L"tmp\u00E9"), "");       // é has no cp932 form; never "e"
  EXPECT_EQ(Cp932StringShown(L"tmp\u00E9\u8868"), "tmp?\x95\x5C");
  EXPECT_EQ(Cp932StringShown(L"\U0001F600"), "??");  // each unit of the pair
}

// Cutting a text to a byte count never leaves half a character behind:
// the lead byte of a character that does not fit goes with it.
TEST(WideText, PrefixCutsBetweenCharacters) {
  const struct {
    const char* text;
    std::size_t bytes;
    const char* prefix;
  } cases[] = {
      {"\x95\x5C\x97\x5C", 3, "\x95\x5C"},      // 表予 cut in 予
      {"\x95\x5C\x97\x5C", 4, "\x95\x5C\x97\x5C"},
      {"a\x95\x5C", 2, "a"},
      {"\xCC\xA7\xB2", 2, "\xCC\xA7"},            // half-width katakana are one byte each
      {"abc", 5, "abc"},
      {"\x83\x5C", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Cp932Prefix(c.text, c.bytes), c.prefix);
  }
}

}  // namespace
