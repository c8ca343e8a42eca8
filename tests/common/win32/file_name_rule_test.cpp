// The one file name rule against the platform's own: every byte and every
// pair of bytes converted (MultiByteToWideChar with MB_ERR_INVALID_CHARS),
// and every character compared (CompareStringOrdinal without regard to
// case) with every other through the names the file system takes as one.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/file_name_compare.h"
#include "common/plain_file_name.h"

namespace {

bool PlatformConverts(const std::string& text, WCHAR* wide = nullptr) {
  WCHAR out[64];
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out, 64);
  if (units == 1 && wide) *wide = out[0];
  return units > 0;
}

bool PlatformSame(WCHAR a, WCHAR b) { return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

struct Character {
  std::string bytes;
  WCHAR wide;
};

// Every character with a UTF-16 form: the single bytes, and every lead byte
// with every byte after it.
std::vector<Character> PlatformCharacters() {
  std::vector<Character> characters;
  for (int first = 0; first < 0x100; ++first)
    for (int second = -1; second < 0x100; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes += static_cast<char>(second);
      WCHAR wide;
      const bool converts = PlatformConverts(bytes, &wide);
      // Two bytes of which the first is no lead byte are two characters.
      if (converts && MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) == 1)
        characters.push_back({bytes, wide});
    }
  return characters;
}

}  // namespace

TEST(FileNameRule, EveryByteAndPairOfBytesHasAWideFormExactlyWhenThePlatformConvertsIt) {
  int converted = 0;
  for (int first = 0; first < 0x100; ++first)
    for (int second = -1; second < 0x100; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes += static_cast<char>(second);
      const bool platform = PlatformConverts(bytes);
      converted += platform;
      ASSERT_EQ(HasWideForm(bytes), platform) << std::hex << first << " " << second;
      ASSERT_EQ(HasWideForm("a" + bytes + "b"), PlatformConverts("a" + bytes + "b")) << std::hex << first << " " << second;
    }
  EXPECT_GT(converted, 7000);
}

TEST(FileNameRule, EveryCharacterIsOneNameWithExactlyThoseThePlatformTakesForIt) {
  std::vector<Character> characters = PlatformCharacters();
  ASSERT_GT(characters.size(), 7000u);
  // Sorted as the platform orders names without regard to case: its names
  // are the runs of equal neighbours.
  std::stable_sort(characters.begin(), characters.end(), [](const Character& a, const Character& b) {
    return CompareStringOrdinal(&a.wide, 1, &b.wide, 1, TRUE) == CSTR_LESS_THAN;
  });
  std::map<std::string, std::size_t> nameOfFold;
  std::size_t names = 0, withOthers = 0;
  for (std::size_t first = 0; first < characters.size(); ++names) {
    std::size_t end = first + 1;
    while (end < characters.size() && PlatformSame(characters[first].wide, characters[end].wide)) ++end;
    withOthers += end - first > 1;
    const std::string fold = FoldedFileName(characters[first].bytes);
    // A fold no other of the platform's names has.
    ASSERT_TRUE(nameOfFold.emplace(fold, names).second) << characters[first].bytes;
    for (std::size_t i = first; i < end; ++i) {
      EXPECT_EQ(FoldedFileName(characters[i].bytes), fold) << characters[i].bytes << " " << characters[first].bytes;
      EXPECT_TRUE(SameFileName(characters[i].bytes + "x", characters[first].bytes + "X"))
          << characters[i].bytes << " " << characters[first].bytes;
    }
    first = end;
  }
  EXPECT_GT(withOthers, 400u);  // the letters in two cases, the NEC and IBM codes of one character
}

TEST(FileNameRule, EverySingleByteAgainstEveryOtherDecidesAsThePlatform) {
  // The comparison's shortcut for ASCII included.
  for (int a = 0; a < 0x100; ++a)
    for (int b = 0; b < 0x100; ++b) {
      const std::string x(1, static_cast<char>(a)), y(1, static_cast<char>(b));
      WCHAR wx, wy;
      const bool platform = PlatformConverts(x, &wx) && PlatformConverts(y, &wy) ? PlatformSame(wx, wy) : a == b;
      ASSERT_EQ(SameFileName(x, y), platform) << std::hex << a << " " << b;
    }
}

TEST(FileNameRule, APlainNameIsOneThePlatformCanSpell) {
  for (const char* name : {"\x85\x40.txt", "\xA0.txt", "\xFD.txt", "a\x87", "\x81\x20"}) {
    EXPECT_FALSE(PlatformConverts(name)) << name;
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
  for (const char* name : {"表.txt", "\x87\x54.txt", "\xFA\x4A.txt", "ｱ.txt", "\xF0\x40.txt"}) {
    EXPECT_TRUE(PlatformConverts(name)) << name;
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
}
