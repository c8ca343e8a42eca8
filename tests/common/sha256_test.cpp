#include "common/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>

namespace {

std::string HexOf(std::string_view text) { return Sha256ToHex(Sha256Of(text.data(), text.size())).data(); }

// The FIPS 180-2 / NIST examples, and lengths around the padding's edges
// (55, 56 and 64 bytes need one or two final blocks).
TEST(Sha256, MatchesTheStandardVectors) {
  struct Case {
    std::string input;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
       "nopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexOf(c.input), c.hex) << c.input.size() << " bytes";
}

TEST(Sha256, AMillionBytesFedInUnevenChunksHashAsOne) {
  const std::string million(1000000, 'a');
  Sha256 hash;
  for (std::size_t at = 0, step = 1; at < million.size(); at += step, step = step * 3 % 997 + 1) {
    hash.Add(million.data() + at, std::min(step, million.size() - at));
  }
  EXPECT_STREQ(Sha256ToHex(hash.Finish()).data(),
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Finished, it starts over.
  EXPECT_STREQ(Sha256ToHex(hash.Finish()).data(), HexOf("").c_str());
}

}  // namespace

TEST(Sha256, TheHexFormReadsBackToTheDigestAndNothingElseDoes) {
  const Sha256Digest digest = Sha256Of("abc", 3);
  const std::string hex = Sha256ToHex(digest).data();
  ASSERT_EQ(hex.size(), 64u);
  Sha256Digest back{};
  ASSERT_TRUE(Sha256FromHex(hex, back));
  EXPECT_EQ(back, digest);
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
  for (const std::string& text : {hex.substr(1), hex + "0", upper, std::string(64, 'g')})
    EXPECT_FALSE(Sha256FromHex(text, back)) << text;
}
