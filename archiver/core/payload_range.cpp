/*
 * Finds the archive's byte range in a package file from its leading bytes and the file's size, and
 * checks that a certificate table, if present, begins after the archive section. The section comes
 * from FindArchiveSection; the file bounds are tested here.
 */
#include "archiver/core/payload_range.h"

#include "archiver/core/package_image.h"
#include "archiver/core/pe_headers.h"

bool FindPayloadRange(const std::uint8_t* headers, std::size_t headerSize, std::uint64_t fileSize,
                      PayloadRange& range) {
  range = PayloadRange();
  // A buffer larger than the file must not make bytes past the file's end count as headers.
  const std::size_t size = headerSize < fileSize ? headerSize : static_cast<std::size_t>(fileSize);
  PeHeaders pe;
  ArchiveSection section;
  if (!ParsePeHeaders(headers, size, pe) || !FindArchiveSection(headers, size, section)) return false;
  const std::uint8_t* last = headers + pe.table + (pe.sections - 1) * PeHeaders::kSectionHeaderSize;
  // This end includes the padding, unlike range.end: 1000 archive bytes at 5120 with a raw size of
  // 1024 end at 6120, the image at 6144.
  const std::uint64_t imageEnd = std::uint64_t{section.fileOffset} + ReadLe32(last + 16);
  if (imageEnd > fileSize) return false;

  std::uint64_t certificates = fileSize;
  if (pe.security) {
    // The certificate table's "address" is a file offset, not an RVA.
    const std::uint32_t offset = ReadLe32(headers + pe.security);
    const std::uint32_t length = ReadLe32(headers + pe.security + 4);
    // An entry of two zeros means unsigned, and the file's size stays as the certificates' offset.
    if (offset != 0 || length != 0) {
      if (offset < imageEnd || length == 0 || std::uint64_t{offset} + length > fileSize) return false;
      certificates = offset;
    }
  }
  range.begin = section.fileOffset;
  range.end = std::uint64_t{section.fileOffset} + section.size;
  range.certificates = certificates;
  return true;
}
