// Where a self-extracting package's archive lies in the package's bytes:
// the raw data of its archive section (see package_image.h), which a
// certificate table appended by signing follows.
#pragma once

#include <cstddef>
#include <cstdint>

struct PayloadRange {
  std::uint64_t begin = 0;  // the archive's first byte
  std::uint64_t end = 0;    // one past its last byte
  std::uint64_t certificates = 0;  // the certificate table's offset, or the file's size
};

// How many leading bytes of the file FindPayloadRange needs at most: the
// headers of a small program (the section table included) lie within them.
constexpr std::size_t kPayloadHeaderBytes = 4096;

// headers: the file's first bytes (up to kPayloadHeaderBytes, fewer when the
// file is smaller); fileSize: the whole file's size. False when they are no
// PE image with an archive section, or its headers point outside the file.
bool FindPayloadRange(const std::uint8_t* headers, std::size_t headerSize, std::uint64_t fileSize,
                      PayloadRange& range);
