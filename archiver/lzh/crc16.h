// CRC-16 of LZH archives: polynomial 0xA001 (0x8005 reflected), initial 0.
// "123456789" gives 0xBB3D.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lzh {

std::uint16_t UpdateCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace lzh
