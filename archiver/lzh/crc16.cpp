#include "archiver/lzh/crc16.h"

#include <array>

namespace lzh {

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    table[i] = static_cast<std::uint16_t>(value);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

}  // namespace

std::uint16_t UpdateCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  unsigned value = crc;
  for (std::size_t i = 0; i < size; ++i) value = (value >> 8) ^ kTable[(value ^ data[i]) & 0xFF];
  return static_cast<std::uint16_t>(value);
}

}  // namespace lzh
