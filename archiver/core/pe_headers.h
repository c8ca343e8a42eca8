// The few fields of a PE image's headers that the package code reads and
// writes: where the optional header, the data directories and the section
// table lie, checked to lie inside the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>

inline std::uint32_t ReadLe16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct PeHeaders {
  static constexpr std::size_t kSectionHeaderSize = 40;
  static constexpr std::size_t kSecurityDirectory = 4;
  bool pe32Plus = false;
  std::size_t fileHeader = 0;   // "PE\0\0" + 4: Machine, NumberOfSections, ...
  std::size_t optional = 0;     // the optional header
  std::size_t directories = 0;  // the first data directory
  std::uint32_t directoryCount = 0;
  std::size_t table = 0;        // the section table
  std::uint32_t sections = 0;
  std::size_t checksum = 0;     // the CheckSum field
  // The security directory's entry (a file offset and a size), 0 when the
  // optional header holds none.
  std::size_t security = 0;
};

// False when the bytes are no PE image or its table does not fit in them.
bool ParsePeHeaders(const std::uint8_t* headers, std::size_t size, PeHeaders& pe);
