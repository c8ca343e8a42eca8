/*
 * Walks from the DOS header to the PE signature, the optional header and the section table,
 * checking each step against the size given before reading there. What it stores are offsets into
 * the caller's buffer, not pointers. After a failure the result may be partly filled.
 */
#include "archiver/core/pe_headers.h"

bool ParsePeHeaders(const std::uint8_t* headers, std::size_t size, PeHeaders& pe) {
  pe = PeHeaders();
  // Offsets inside the headers in the native width (the stub is 32-bit and
  // counts its bytes).
  auto inside = [size](std::size_t offset, std::size_t length) { return offset <= size && length <= size - offset; };
  constexpr std::uint32_t kMaxSections = 96;  // the loader's own limit

  if (!inside(0, 0x40) || headers[0] != 'M' || headers[1] != 'Z') return false;
  const std::size_t signature = ReadLe32(headers + 0x3C);
  // 24 bytes are the 4 of the signature and the 20 of the file header, which are read next without
  // further tests.
  if (signature < 0x40 || !inside(signature, 24)) return false;
  if (headers[signature] != 'P' || headers[signature + 1] != 'E' || headers[signature + 2] != 0 ||
      headers[signature + 3] != 0)
    return false;
  pe.fileHeader = signature + 4;
  pe.sections = ReadLe16(headers + pe.fileHeader + 2);
  const std::uint32_t optionalSize = ReadLe16(headers + pe.fileHeader + 16);
  if (pe.sections == 0 || pe.sections > kMaxSections) return false;

  pe.optional = signature + 24;
  if (!inside(pe.optional, optionalSize) || optionalSize < 2) return false;
  std::size_t directories = 0;
  // The data directories start at byte 96 or 112 of the optional header, and their count is the
  // four bytes before them. Requiring that many bytes also covers the checksum at 64.
  switch (ReadLe16(headers + pe.optional)) {
    case 0x10B: directories = 96; break;   // PE32
    case 0x20B: directories = 112; pe.pe32Plus = true; break;
    default: return false;
  }
  if (optionalSize < directories) return false;
  pe.directories = pe.optional + directories;
  pe.directoryCount = ReadLe32(headers + pe.directories - 4);
  pe.checksum = pe.optional + 64;
  pe.table = pe.optional + optionalSize;
  if (!inside(pe.table, pe.sections * PeHeaders::kSectionHeaderSize)) return false;
  const std::size_t security = pe.directories + PeHeaders::kSecurityDirectory * 8;
  // The count alone is not enough, as the header may be shorter than it claims. In PE32 the entry
  // is at bytes 128 to 135, so an optional header of 128 bytes yields 0.
  if (pe.directoryCount > PeHeaders::kSecurityDirectory && security + 8 <= pe.table) pe.security = security;
  return true;
}
