// The old file every input of fuzz_delta_decoder is decoded against (the
// seeds are deltas from it): 4 KiB of text-like bytes from a fixed seed.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kFuzzOldBytes = 4096;

inline void MakeFuzzOldFile(std::uint8_t* old) {
  std::uint32_t state = 31;
  for (std::size_t i = 0; i < kFuzzOldBytes; ++i) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 24;
    old[i] = static_cast<std::uint8_t>(r < 64 ? 0x5C : r < 128 ? 0xE8 : 'a' + r % 26);
  }
}
