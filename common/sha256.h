// SHA-256 (FIPS 180-4): a file's content is its size and this digest, in the
// package's version list, the applier's checks and the undo's restore list.
// Streaming, so large files are hashed in the chunks they are read in; no
// allocation and no C++ run-time beyond the freestanding headers, so the
// applier can carry it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Add(const void* bytes, std::size_t size);
  // Ends the hash; the object then starts over as if new.
  Sha256Digest Finish();

 private:
  void AddBlock(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_;
  std::size_t pendingSize_;
  std::uint64_t totalBytes_;
};

Sha256Digest Sha256Of(const void* bytes, std::size_t size);

// 64 lower-case hex digits, zero-terminated: the form the version list, the
// restore list, the logs and the docs show (common/hex_text.h).
using Sha256Hex = std::array<char, 65>;
Sha256Hex Sha256ToHex(const Sha256Digest& digest);
// Back from exactly that form; false for any other text.
bool Sha256FromHex(std::string_view text, Sha256Digest& digest);
