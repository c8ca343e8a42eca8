#include "common/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(HexText, BytesBecomeTwoLowerCaseDigitsEachAndComeBack) {
  const std::uint8_t bytes[] = {0x00, 0x01, 0x5C, 0x9f, 0xa0, 0xff};
  char text[12];
  WriteHex(bytes, sizeof bytes, text);
  EXPECT_EQ(std::string(text, sizeof text), "00015c9fa0ff");
  std::uint8_t back[6] = {};
  ASSERT_TRUE(ParseHex("00015c9fa0ff", back, 6));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(back[i], bytes[i]) << i;
  EXPECT_TRUE(ParseHex("", back, 0));
}

TEST(HexText, OnlyExactlyTheLowerCaseFormIsRead) {
  std::uint8_t bytes[2];
  // The last one is 表 (0x95 0x5C) and "5c".
  for (const char* text : {"0a5", "0a5c0", "0A5C", "0a5g", "0a 5", "0x5c", "-a5c", "\x95\x5c" "5c"})
    EXPECT_FALSE(ParseHex(text, bytes, 2)) << text;
  EXPECT_FALSE(ParseHex(std::string_view("0a\0c", 4), bytes, 2));
  EXPECT_TRUE(ParseHex("0a5c", bytes, 2));
  EXPECT_EQ(bytes[0], 0x0a);
  EXPECT_EQ(bytes[1], 0x5c);
}
