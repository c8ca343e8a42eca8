#include "applier/core/c_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

using namespace applier::cstrings;

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// Texts of every kind of byte: code page 932 with trail bytes 0x5C (表, ソ)
// and 0x7C (ポ), half-width katakana, bytes of 0x80 and more, an embedded
// zero (the end for the string functions, a byte for the memory ones).
const std::string kTexts[] = {
    std::string(),
    "a",
    "Tarvelmond.txt",
    "\x95\x5c\x83\x5c\x83\x7c.txt",  // 表ソポ.txt
    "\xb1\xb2\xb3",
    std::string("\x80\xff\x7f\x01", 4),
    std::string("ab\0cd", 5),
};

}  // namespace

TEST(CStrings, LengthsAreTheCLibrarysUpToTheFirstZero) {
  for (const std::string& text : kTexts) {
    EXPECT_EQ(Length(text.c_str()), std::strlen(text.c_str())) << text;
    std::wstring wide(text.begin(), text.end());
    for (wchar_t& unit : wide) unit = static_cast<wchar_t>(static_cast<unsigned char>(unit) * 0x101);
    EXPECT_EQ(WideLength(wide.c_str()), std::wcslen(wide.c_str())) << text;
  }
  EXPECT_EQ(WideLength(L"\x8868\x30bd"), 2u);  // 表ソ
}

TEST(CStrings, ComparisonsHaveTheCLibrarysSignWithBytesUnsigned) {
  for (const std::string& a : kTexts) {
    for (const std::string& b : kTexts) {
      const std::size_t size = a.size() < b.size() ? a.size() : b.size();
      EXPECT_EQ(Sign(CompareBytes(a.data(), b.data(), size)), Sign(std::memcmp(a.data(), b.data(), size)))
          << a << " / " << b;
    }
  }
  // A byte of 0x80 and more is above 0x7F, as unsigned char.
  EXPECT_GT(CompareBytes("\x80", "\x7f", 1), 0);
  EXPECT_LT(CompareBytes("\x95\x5c", "\x95\x5d", 2), 0);
  EXPECT_EQ(CompareBytes("ab\0x", "ab\0y", 3), 0);  // no stop at a zero
  EXPECT_EQ(CompareBytes("a", "b", 0), 0);
}

TEST(CStrings, ByteSearchesFindWhatTheCLibraryFinds) {
  const int values[] = {0, 'a', 'd', 0x5c, 0x7c, 0x80, 0xff, 0x15c, -1, 'z'};
  for (const std::string& text : kTexts) {
    for (int value : values) {
      for (std::size_t size = 0; size <= text.size(); ++size)
        EXPECT_EQ(FindByte(text.data(), value, size), std::memchr(text.data(), value, size))
            << text << " " << value << " " << size;
      EXPECT_EQ(StringChar(text.c_str(), value), std::strchr(text.c_str(), value)) << text << " " << value;
    }
  }
  const char* text = "\x95\x5c.txt";
  EXPECT_EQ(StringChar(text, 0), text + 6);  // the terminator is found
  EXPECT_EQ(StringChar(text, 0x15c), text + 1);  // the value is taken as a char
  EXPECT_EQ(FindByte(text, 0x15c, 6), text + 1);
  EXPECT_EQ(FindByte(text, 't', 2), nullptr);  // not past the size
}
