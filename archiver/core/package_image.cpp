#include "archiver/core/package_image.h"

#include <cstring>
#include <vector>

#include "archiver/core/pe_headers.h"

namespace {

void WriteLe32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Needs an alignment other than zero. With 512, a value of 513 becomes 1024 and 512 stays 512.
std::uint64_t AlignUp(std::uint64_t value, std::uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// The checksum's running sum: 16-bit little-endian words added with the
// carry folded back, from an even file offset.
class WordSum {
 public:
  // Blocks may have any length: an odd last byte is held back and becomes the low half of the word
  // that the next block's first byte completes. Adding {1, 2, 3} and then {4} sums 0x0201 and
  // 0x0403, as one block of four would.
  void Add(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    if (odd_ && size > 0) {
      AddWord(pending_ | static_cast<std::uint32_t>(data[0]) << 8);
      odd_ = false;
      i = 1;
    }
    for (; i + 1 < size; i += 2) AddWord(data[i] | static_cast<std::uint32_t>(data[i + 1]) << 8);
    if (i < size) {
      pending_ = data[i];
      odd_ = true;
    }
  }
  std::uint32_t Value() const {
    std::uint32_t sum = sum_;
    // A byte still held back counts as a word with a zero high half, the same as if a zero byte
    // followed it.
    if (odd_) sum = Fold(sum + pending_);
    return sum;
  }

 private:
  // Two values of at most 0xFFFF add up to at most 0x1FFFE, which folds to 0xFFFF, so one fold is
  // enough to stay within 16 bits.
  static std::uint32_t Fold(std::uint32_t sum) { return (sum & 0xFFFF) + (sum >> 16); }
  void AddWord(std::uint32_t word) { sum_ = Fold(sum_ + word); }
  std::uint32_t sum_ = 0;
  std::uint32_t pending_ = 0;
  bool odd_ = false;
};

// Joins the sums of two neighbouring parts of a file. The second part must begin at an even
// offset, or its bytes would fall into the other halves of their words. The file size is added
// last and is not folded, so the result can need all 32 bits.
std::uint32_t Combine(std::uint32_t a, std::uint32_t b, std::uint64_t fileSize) {
  std::uint32_t sum = a + b;
  sum = (sum & 0xFFFF) + (sum >> 16);
  sum = (sum & 0xFFFF) + (sum >> 16);
  return sum + static_cast<std::uint32_t>(fileSize);
}

// Reads the whole archive once: its size and its checksum words.
struct ArchivePass {
  std::uint64_t size = 0;
  std::uint32_t sum = 0;
};

// Serves both passes: without a copy sink it just measures and sums, with one it also forwards
// each block. The rewind makes the two passes start at the same byte. The pass's sum is set on
// success alone.
PackageImageStatus ReadArchive(lzh::ByteSource& archive, ArchivePass& pass, lzh::ByteSink* copy) {
  if (!archive.Rewind()) return PackageImageStatus::kReadFailed;
  std::vector<std::uint8_t> buffer(64 * 1024);
  WordSum sum;
  pass = ArchivePass();
  for (;;) {
    const std::size_t got = archive.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    pass.size += got;
    // Tested before the block is summed or forwarded, so no byte of a block that crosses the limit
    // reaches the sink.
    if (pass.size > kMaxPackageArchiveSize) return PackageImageStatus::kTooLarge;
    sum.Add(buffer.data(), got);
    if (copy && !copy->Write(buffer.data(), got)) return PackageImageStatus::kWriteFailed;
  }
  // A read of 0 bytes ends the loop for the end of the data and for an error alike; this call
  // tells them apart.
  if (archive.Failed()) return PackageImageStatus::kReadFailed;
  pass.sum = sum.Value();
  return PackageImageStatus::kOk;
}

bool WriteZeros(lzh::ByteSink& out, std::uint64_t count) {
  static const std::uint8_t kZeros[512] = {};
  while (count > 0) {
    const std::size_t take = count < sizeof kZeros ? static_cast<std::size_t>(count) : sizeof kZeros;
    if (!out.Write(kZeros, take)) return false;
    count -= take;
  }
  return true;
}

}  // namespace

std::uint32_t PeChecksum(const std::uint8_t* file, std::size_t size) {
  PeHeaders pe;
  WordSum sum;
  if (ParsePeHeaders(file, size, pe) && pe.checksum + 4 <= size) {
    sum.Add(file, pe.checksum);
    static const std::uint8_t kZero[4] = {};
    // Four zeros take the field's place instead of skipping it, which keeps the sum equal to that
    // of a file whose field is zero. Bytes that do not parse as a PE image are summed whole.
    sum.Add(kZero, 4);
    sum.Add(file + pe.checksum + 4, size - pe.checksum - 4);
  } else {
    sum.Add(file, size);
  }
  return Combine(sum.Value(), 0, size);
}

PackageImageStatus WritePackageImage(const std::uint8_t* stub, std::size_t stubSize, lzh::ByteSource& archive,
                                     lzh::ByteSink& package) {
  PeHeaders pe;
  if (!ParsePeHeaders(stub, stubSize, pe) || pe.pe32Plus) return PackageImageStatus::kBadStub;
  if (pe.security && (ReadLe32(stub + pe.security) || ReadLe32(stub + pe.security + 4)))
    return PackageImageStatus::kBadStub;  // signed: a signature over other bytes
  const std::uint32_t sectionAlignment = ReadLe32(stub + pe.optional + 32);
  const std::uint32_t fileAlignment = ReadLe32(stub + pe.optional + 36);
  const std::uint32_t sizeOfImage = ReadLe32(stub + pe.optional + 56);
  const std::uint32_t sizeOfHeaders = ReadLe32(stub + pe.optional + 60);
  auto powerOfTwo = [](std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; };
  // A file alignment under 512 bytes would put the archive where the loader
  // (which maps raw data from a 512-byte boundary) and the readers disagree.
  if (!powerOfTwo(sectionAlignment) || !powerOfTwo(fileAlignment) || fileAlignment < kMinFileAlignment ||
      sizeOfHeaders > stubSize)
    return PackageImageStatus::kBadStub;

  // The new header goes after the last one, in room the headers already
  // have (zeros before the first section's bytes).
  const std::size_t header = pe.table + pe.sections * PeHeaders::kSectionHeaderSize;
  std::uint64_t firstRaw = sizeOfHeaders, imageEnd = sizeOfHeaders, virtualEnd = sizeOfImage;
  for (std::uint32_t i = 0; i < pe.sections; ++i) {
    const std::uint8_t* at = stub + pe.table + i * PeHeaders::kSectionHeaderSize;
    const std::uint32_t virtualSize = ReadLe32(at + 8), rawSize = ReadLe32(at + 16), rawOffset = ReadLe32(at + 20);
    // The new section is mapped after every other one, whatever SizeOfImage says.
    const std::uint64_t mappedEnd = std::uint64_t{ReadLe32(at + 12)} + (virtualSize > rawSize ? virtualSize : rawSize);
    if (mappedEnd > virtualEnd) virtualEnd = mappedEnd;
    if (rawSize == 0) continue;
    if (rawOffset < firstRaw) firstRaw = rawOffset;
    if (std::uint64_t{rawOffset} + rawSize > imageEnd) imageEnd = std::uint64_t{rawOffset} + rawSize;
  }
  constexpr std::uint32_t kMaxSections = 96;  // the loader's own limit, with the new one
  if (header + PeHeaders::kSectionHeaderSize > firstRaw || imageEnd != stubSize || pe.sections + 1 > kMaxSections)
    return PackageImageStatus::kBadStub;
  for (std::size_t i = header; i < header + PeHeaders::kSectionHeaderSize; ++i)
    if (stub[i] != 0) return PackageImageStatus::kBadStub;

  ArchivePass first;
  const PackageImageStatus read = ReadArchive(archive, first, nullptr);
  if (read != PackageImageStatus::kOk) return read;
  if (first.size == 0) return PackageImageStatus::kEmptyArchive;

  const std::uint64_t rawOffset = AlignUp(stubSize, fileAlignment);
  const std::uint64_t rawSize = AlignUp(first.size, fileAlignment);
  const std::uint64_t rva = AlignUp(virtualEnd, sectionAlignment);
  const std::uint64_t newImageSize = rva + AlignUp(first.size, sectionAlignment);
  if (newImageSize > 0x7FFFFFFF) return PackageImageStatus::kTooLarge;
  if (rawOffset + rawSize > 0xFFFFFFFF) return PackageImageStatus::kBadStub;  // file offsets of 32 bits

  std::vector<std::uint8_t> head(stub, stub + stubSize);
  std::uint8_t* section = head.data() + header;
  std::memcpy(section, kArchiveSectionName, 8);
  WriteLe32(section + 8, static_cast<std::uint32_t>(first.size));  // VirtualSize: the archive's exact length
  WriteLe32(section + 12, static_cast<std::uint32_t>(rva));
  WriteLe32(section + 16, static_cast<std::uint32_t>(rawSize));
  WriteLe32(section + 20, static_cast<std::uint32_t>(rawOffset));
  WriteLe32(section + 36, 0x40000040);  // initialized data, read-only
  // Run from a share or a removable drive, the image is copied to the
  // paging file first: the system never reads its pages from the file again,
  // so what runs is what the system checked when it started the package.
  head[pe.fileHeader + 19] |= static_cast<std::uint8_t>(kRunFromSwap >> 8);
  head[pe.fileHeader + 2] = static_cast<std::uint8_t>(pe.sections + 1);
  head[pe.fileHeader + 3] = static_cast<std::uint8_t>((pe.sections + 1) >> 8);
  WriteLe32(head.data() + pe.optional + 8,
            static_cast<std::uint32_t>(ReadLe32(stub + pe.optional + 8) + rawSize));  // SizeOfInitializedData
  WriteLe32(head.data() + pe.optional + 56, static_cast<std::uint32_t>(newImageSize));
  WriteLe32(head.data() + pe.checksum, 0);
  head.resize(static_cast<std::size_t>(rawOffset), 0);

  WordSum headSum;
  headSum.Add(head.data(), head.size());
  const std::uint64_t fileSize = rawOffset + rawSize;
  WriteLe32(head.data() + pe.checksum, Combine(headSum.Value(), first.sum, fileSize));

  if (!package.Write(head.data(), head.size())) return PackageImageStatus::kWriteFailed;
  ArchivePass second;
  const PackageImageStatus copied = ReadArchive(archive, second, &package);
  if (copied != PackageImageStatus::kOk) return copied == PackageImageStatus::kTooLarge ? PackageImageStatus::kReadFailed : copied;
  if (second.size != first.size || second.sum != first.sum) return PackageImageStatus::kReadFailed;
  if (!WriteZeros(package, rawSize - first.size)) return PackageImageStatus::kWriteFailed;
  return PackageImageStatus::kOk;
}

bool FindArchiveSection(const std::uint8_t* headers, std::size_t headerSize, ArchiveSection& section) {
  section = ArchiveSection();
  PeHeaders pe;
  if (!ParsePeHeaders(headers, headerSize, pe) || pe.optional + 64 > headerSize) return false;
  const std::uint32_t sizeOfImage = ReadLe32(headers + pe.optional + 56);
  const std::uint32_t fileAlignment = ReadLe32(headers + pe.optional + 36);
  const std::uint8_t* last = headers + pe.table + (pe.sections - 1) * PeHeaders::kSectionHeaderSize;
  if (std::memcmp(last, kArchiveSectionName, 8) != 0) return false;
  const std::uint32_t size = ReadLe32(last + 8), rva = ReadLe32(last + 12);
  const std::uint32_t rawSize = ReadLe32(last + 16), rawOffset = ReadLe32(last + 20);
  if (size == 0 || size > rawSize || rva > sizeOfImage || size > sizeOfImage - rva) return false;
  // The raw pointer as the writer sets it: on the file alignment, itself a
  // power of two of at least 512. The loader maps a section's raw data from
  // the 512-byte boundary at or below its pointer: a pointer past one would
  // give the loader other bytes than every reader of the file.
  if (fileAlignment < kMinFileAlignment || (fileAlignment & (fileAlignment - 1)) || rawOffset % fileAlignment)
    return false;
  // Its bytes come after every other section's, in the file and in memory.
  for (std::uint32_t i = 0; i + 1 < pe.sections; ++i) {
    const std::uint8_t* at = headers + pe.table + i * PeHeaders::kSectionHeaderSize;
    const std::uint64_t otherRawEnd = std::uint64_t{ReadLe32(at + 20)} + ReadLe32(at + 16);
    const std::uint64_t otherVirtualEnd = std::uint64_t{ReadLe32(at + 12)} + ReadLe32(at + 8);
    if ((ReadLe32(at + 16) != 0 && otherRawEnd > rawOffset) || otherVirtualEnd > rva) return false;
  }
  section.rva = rva;
  section.fileOffset = rawOffset;
  section.size = size;
  return true;
}
