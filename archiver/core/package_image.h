// The layout of a self-extracting package: the stub's PE image with the LZH
// archive as a section of its own, the image's last, so the loader maps the
// archive together with the code that checks it, and a certificate table
// that signing appends still comes after everything else. The PE checksum
// is the package's own. Portable: the library's "s" and any other builder
// of packages make the same bytes from the same stub and archive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archiver/lzh/byte_stream.h"

// The archive section's name in the section table (zero-padded to 8 bytes).
inline constexpr char kArchiveSectionName[8] = {'.', 'l', 'z', 'h', 0, 0, 0, 0};

// The largest archive a package carries: the whole image is mapped into a
// 32-bit process, beside the system's DLLs.
inline constexpr std::uint64_t kMaxPackageArchiveSize = std::uint64_t{1} << 30;

// The smallest file alignment a package's image may have: the loader reads a
// section's raw data from a multiple of 512, whatever the headers say.
inline constexpr std::uint32_t kMinFileAlignment = 0x200;

// The file header's IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP | IMAGE_FILE_NET_RUN_FROM_SWAP,
// which every package carries.
inline constexpr std::uint16_t kRunFromSwap = 0x0400 | 0x0800;

enum class PackageImageStatus {
  kOk,
  kBadStub,        // no PE32 image with room for one more section header, signed, with bytes after its image,
                   // or with a file alignment under kMinFileAlignment
  kEmptyArchive,   // the archive has no bytes
  kTooLarge,       // the archive is larger than kMaxPackageArchiveSize
  kReadFailed,     // the archive could not be read, or gave other bytes when read again
  kWriteFailed,    // the package sink refused bytes
};

// Writes the package: the stub's bytes with one more section header (and
// NumberOfSections, SizeOfImage, SizeOfInitializedData and CheckSum
// adjusted, kRunFromSwap added to Characteristics), then the archive's bytes as the new section's raw data, padded
// with zeros to the file alignment. The archive is read twice (its size and
// checksum first, then the copy); a second read that differs fails.
// On a failure the sink may hold part of a package.
PackageImageStatus WritePackageImage(const std::uint8_t* stub, std::size_t stubSize, lzh::ByteSource& archive,
                                     lzh::ByteSink& package);

// The archive section as the headers describe it.
struct ArchiveSection {
  std::uint32_t rva = 0;         // where the loader maps it, from the image's base
  std::uint32_t fileOffset = 0;  // where its bytes lie in the file
  std::uint32_t size = 0;        // the archive's own bytes (the section's virtual size)
};

// headers: the image's first bytes, as read from the file or as mapped (the
// headers are the same). True when the image's last section, by table and
// by file offset, is a non-empty archive section that lies inside the
// image's size and whose raw data starts on the file alignment (a power of
// two, kMinFileAlignment or more). Nothing past headerSize is read.
bool FindArchiveSection(const std::uint8_t* headers, std::size_t headerSize, ArchiveSection& section);

// The PE checksum of a whole file, its own CheckSum field counted as zero.
std::uint32_t PeChecksum(const std::uint8_t* file, std::size_t size);
