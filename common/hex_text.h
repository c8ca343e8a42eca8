// Bytes as lower-case hex digits, two a byte, the high digit first, and
// back: the one text form of the digests (Sha256ToHex, the version list, the
// restore list) and of the restore list's sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Writes 2 * size digits to out; no zero byte is added.
void WriteHex(const std::uint8_t* bytes, std::size_t size, char* out);

// Exactly 2 * size lower-case hex digits into bytes; false for any other
// text (a capital, a blank, a length off by one), and then bytes are not
// all written.
bool ParseHex(std::string_view text, std::uint8_t* bytes, std::size_t size);
