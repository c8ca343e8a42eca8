// The version list's lines as a test expects them, made from the bytes of
// the files they describe (the format: common/version_list.h).
#pragma once

#include <string>
#include <string_view>

#include "common/sha256.h"

namespace test_support {

// The SHA-256 of the bytes as 64 lower-case hex digits.
inline std::string Sha256HexOf(std::string_view bytes) {
  return Sha256ToHex(Sha256Of(bytes.data(), bytes.size())).data();
}

inline std::string NewVersionLine(int item, int pair, const std::string& bytes) {
  return "NEW " + std::to_string(item) + " " + std::to_string(pair) + " " + std::to_string(bytes.size()) + " " +
         Sha256HexOf(bytes) + "\r\n";
}

inline std::string OldVersionLine(const std::string& bytes) {
  return "OLD " + std::to_string(bytes.size()) + " " + Sha256HexOf(bytes) + "\r\n";
}

}  // namespace test_support
