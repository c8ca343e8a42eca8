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
  const std::uint64_t size = headerSize < fileSize ? headerSize : fileSize;
  auto inside = [size](std::uint64_t offset, std::uint64_t length) { return offset + length <= size; };

  if (!inside(0, 0x40) || headers[0] != 'M' || headers[1] != 'Z') return false;
  const std::uint64_t pe = Read32(headers + 0x3C);
  if (pe < 0x40 || !inside(pe, 24)) return false;
  if (headers[pe] != 'P' || headers[pe + 1] != 'E' || headers[pe + 2] != 0 || headers[pe + 3] != 0) return false;
  const std::uint32_t sections = Read16(headers + pe + 6);
  const std::uint32_t optionalSize = Read16(headers + pe + 20);
  if (sections == 0 || sections > kMaxSections) return false;

  const std::uint64_t optional = pe + 24;
  if (!inside(optional, optionalSize) || optionalSize < 2) return false;
  std::uint64_t directories = 0;
  switch (Read16(headers + optional)) {
    case 0x10B: directories = 96; break;   // PE32
    case 0x20B: directories = 112; break;  // PE32+
    default: return false;
  }
  if (optionalSize < directories) return false;
  const std::uint32_t directoryCount = Read32(headers + optional + directories - 4);
  const std::uint64_t sizeOfHeaders = Read32(headers + optional + 60);

  const std::uint64_t table = optional + optionalSize;
  if (!inside(table, static_cast<std::uint64_t>(sections) * kSectionHeaderSize)) return false;
  std::uint64_t imageEnd = sizeOfHeaders;
  for (std::uint32_t i = 0; i < sections; ++i) {
    const std::uint8_t* section = headers + table + i * kSectionHeaderSize;
    const std::uint64_t rawSize = Read32(section + 16);
    const std::uint64_t rawOffset = Read32(section + 20);
    if (rawSize != 0 && rawOffset + rawSize > imageEnd) imageEnd = rawOffset + rawSize;
  }
  if (imageEnd < table + static_cast<std::uint64_t>(sections) * kSectionHeaderSize || imageEnd > fileSize)
    return false;

  std::uint64_t payloadEnd = fileSize;
  const std::uint64_t security = optional + directories + kSecurityDirectory * 8;
  if (directoryCount > kSecurityDirectory && security + 8 <= optional + optionalSize) {
    // The certificate table's "address" is a file offset, not an RVA.
    const std::uint64_t offset = Read32(headers + security);
    const std::uint64_t length = Read32(headers + security + 4);
    if (offset != 0 || length != 0) {
      if (offset < imageEnd || length == 0 || offset + length > fileSize) return false;
      payloadEnd = offset;
    }
  }
  range.begin = imageEnd;
  range.end = payloadEnd;
  return true;
}
