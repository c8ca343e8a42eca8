// Where the archive appended to a self-extracting package lies in the
// package's bytes: from the end of the stub's image (its last section's raw
// data) to the certificate table that signing appends, or to the file's end.
#pragma once

#include <cstddef>
#include <cstdint>

struct PayloadRange {
  std::uint64_t begin = 0;  // first byte after the stub's image
  std::uint64_t end = 0;    // the certificate table's offset, or the file's size
};

// How many leading bytes of the file FindPayloadRange needs at most: the
// headers of a small program (the section table included) lie within them.
constexpr std::size_t kPayloadHeaderBytes = 4096;

// headers: the file's first bytes (up to kPayloadHeaderBytes, fewer when the
// file is smaller); fileSize: the whole file's size. False when they are no
// PE image or its headers point outside the file.
bool FindPayloadRange(const std::uint8_t* headers, std::size_t headerSize, std::uint64_t fileSize,
                      PayloadRange& range);
