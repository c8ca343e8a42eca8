#include "archiver/core/payload_range.h"

namespace {

// Little-endian fields at an offset already checked to lie inside.
std::uint32_t Read16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kMaxSections = 96;  // the loader's own limit
constexpr std::uint32_t kSecurityDirectory = 4;

}  // namespace

bool FindPayloadRange(const std::uint8_t* headers, std::size_t headerSize, std::uint64_t fileSize,
                      PayloadRange& range) {
  range = PayloadRange();
  // Offsets inside the headers in the native width (the stub is 32-bit and
  // counts its bytes); only the file's own offsets need 64 bits.
  const std::size_t size = headerSize < fileSize ? headerSize : static_cast<std::size_t>(fileSize);
  auto inside = [size](std::size_t offset, std::size_t length) { return offset <= size && length <= size - offset; };

  if (!inside(0, 0x40) || headers[0] != 'M' || headers[1] != 'Z') return false;
  const std::size_t pe = Read32(headers + 0x3C);
  if (pe < 0x40 || !inside(pe, 24)) return false;
  if (headers[pe] != 'P' || headers[pe + 1] != 'E' || headers[pe + 2] != 0 || headers[pe + 3] != 0) return false;
  const std::uint32_t sections = Read16(headers + pe + 6);
  const std::uint32_t optionalSize = Read16(headers + pe + 20);
  if (sections == 0 || sections > kMaxSections) return false;

  const std::size_t optional = pe + 24;
  if (!inside(optional, optionalSize) || optionalSize < 2) return false;
  std::size_t directories = 0;
  switch (Read16(headers + optional)) {
    case 0x10B: directories = 96; break;   // PE32
    case 0x20B: directories = 112; break;  // PE32+
    default: return false;
  }
  if (optionalSize < directories) return false;
  const std::uint32_t directoryCount = Read32(headers + optional + directories - 4);

  const std::size_t table = optional + optionalSize;
  const std::size_t tableSize = sections * kSectionHeaderSize;
  if (!inside(table, tableSize)) return false;
  std::uint64_t imageEnd = Read32(headers + optional + 60);  // SizeOfHeaders
  for (std::size_t at = table; at < table + tableSize; at += kSectionHeaderSize) {
    const std::uint32_t rawSize = Read32(headers + at + 16);
    const std::uint64_t end = static_cast<std::uint64_t>(Read32(headers + at + 20)) + rawSize;
    if (rawSize != 0 && end > imageEnd) imageEnd = end;
  }
  if (imageEnd < table + tableSize || imageEnd > fileSize) return false;

  std::uint64_t payloadEnd = fileSize;
  const std::size_t security = optional + directories + kSecurityDirectory * 8;
  if (directoryCount > kSecurityDirectory && security + 8 <= table) {
    // The certificate table's "address" is a file offset, not an RVA.
    const std::uint32_t offset = Read32(headers + security);
    const std::uint32_t length = Read32(headers + security + 4);
    if (offset != 0 || length != 0) {
      if (offset < imageEnd || length == 0 || static_cast<std::uint64_t>(offset) + length > fileSize) return false;
      payloadEnd = offset;
    }
  }
  range.begin = imageEnd;
  range.end = payloadEnd;
  return true;
}
