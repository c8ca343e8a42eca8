#include "archiver/lzh/crc16.h"

namespace lzh {

// The byte table is made on the stack at each call rather than kept in the
// program: 512 bytes less in the self-extracting stub, and every caller
// hands over whole chunks, so making it (2,048 steps) costs nothing that shows.
std::uint16_t UpdateCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  std::uint16_t table[256];
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    table[i] = static_cast<std::uint16_t>(value);
  }
  unsigned value = crc;
  for (std::size_t i = 0; i < size; ++i) value = (value >> 8) ^ table[(value ^ data[i]) & 0xFF];
  return static_cast<std::uint16_t>(value);
}

}  // namespace lzh
