/*
 * Tests where FindPayloadRange finds the archive inside a finished package. It gets the first
 * bytes of the file and the file's whole length, and answers with the archive's begin and end and
 * the place where certificates start. The packages come from WritePackageImage over a SyntheticPe
 * stub, so writer and finder are tested against each other. Signed adds a certificate table, and
 * single header fields are then damaged, one per case, to show that each is checked.
 */
#include "archiver/core/payload_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "archiver/core/package_image.h"
#include "tests/archiver_core/synthetic_pe.h"

namespace {

using test_support::SyntheticPe;

// No multiple of the 512-byte file alignment, so the archive's own end (0xB21) differs from that
// of its padded section (0xC00).
constexpr std::uint32_t kArchiveSize = 0x321;

// A package made from the synthetic stub: the archive section's raw bytes
// run from 0x800 to 0xC00, the archive itself to 0xB21.
std::vector<std::uint8_t> PackageOf(const SyntheticPe& stub) {
  std::vector<std::uint8_t> archive(kArchiveSize, 0x5A);
  lzh::MemorySource source(archive);
  lzh::MemorySink sink;
  const std::vector<std::uint8_t> bytes = stub.Bytes();
  EXPECT_EQ(WritePackageImage(bytes.data(), bytes.size(), source, sink), PackageImageStatus::kOk);
  return sink.bytes;
}

// As signing leaves it: a certificate table after the image.
std::vector<std::uint8_t> Signed(std::vector<std::uint8_t> package, std::uint32_t offset, std::uint32_t size) {
  // Serves only to tell where the data directories lie; the package was made from the same header
  // layout. Entry 4 holds the certificate table's offset in the file, followed by its size.
  const SyntheticPe pe;
  SyntheticPe::Put32(package, pe.Directories() + 4 * 8, offset);
  SyntheticPe::Put32(package, pe.Directories() + 4 * 8 + 4, size);
  package.resize(offset + size, 0x77);
  return package;
}

bool Find(const std::vector<std::uint8_t>& bytes, PayloadRange& range) {
  // Passes no more than kPayloadHeaderBytes as headers, but the true length beside them, as a
  // caller would who reads only the start of a large file.
  const std::size_t head = bytes.size() < kPayloadHeaderBytes ? bytes.size() : kPayloadHeaderBytes;
  return FindPayloadRange(bytes.data(), head, bytes.size(), range);
}

TEST(PayloadRange, IsTheArchiveSectionsBytesBeforeAnyCertificateTable) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint64_t certificates;
  };
  const std::vector<std::uint8_t> plain = PackageOf(SyntheticPe());
  std::vector<std::uint8_t> big = plain;  // headers and table only in the first bytes read
  // The zeros after the image belong to no section and no certificate table, so the archive's
  // range stays the same and only certificates moves to the new end of the file.
  big.resize(0x20000, 0);
  const Case cases[] = {
      {"unsigned", plain, 0xC00},
      {"signed", Signed(plain, 0xC00, 0x200), 0xC00},
      {"large file", big, 0x20000},
  };
  for (const Case& c : cases) {
    PayloadRange range;
    ASSERT_TRUE(Find(c.bytes, range)) << c.what;
    EXPECT_EQ(range.begin, 0x800u) << c.what;
    EXPECT_EQ(range.end, 0x800u + kArchiveSize) << c.what;
    EXPECT_EQ(range.certificates, c.certificates) << c.what;
  }
}

TEST(PayloadRange, RefusesDamagedHeadersAndImagesWithoutAnArchive) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  const std::vector<std::uint8_t> package = PackageOf(SyntheticPe());
  // The stub has two section headers of 40 bytes, so the archive's own header is the third.
  const std::uint32_t table = SyntheticPe::Optional() + 224, last = table + 2 * 40;
  // Changes a fresh copy each time, four bytes or, with wide false, a single one, so every case
  // has just one fault.
  auto damaged = [&](const char* what, std::size_t at, std::uint32_t value, bool wide = true) {
    std::vector<std::uint8_t> bytes = package;
    if (wide)
      SyntheticPe::Put32(bytes, at, value);
    else
      bytes[at] = static_cast<std::uint8_t>(value);
    cases.push_back({what, bytes});
  };
  damaged("no MZ", 0, 'X', false);
  // Sets the second byte of the PE header's offset, which puts it at 0x7F00 or above, far past the
  // 0xC00 bytes there are.
  damaged("PE header beyond the bytes", 0x3D, 0x7F, false);
  damaged("PE header inside the DOS header", 0x3C, 0x10, false);
  damaged("no PE signature", SyntheticPe::kPe + 1, 'X', false);
  damaged("no sections", SyntheticPe::kPe + 6, 0, false);
  // The high byte of the count: 3 sections become 259.
  damaged("too many sections", SyntheticPe::kPe + 7, 1, false);
  damaged("unknown optional header", SyntheticPe::kPe + 25, 0x30, false);
  damaged("optional header too small", SyntheticPe::kPe + 20, 60, false);
  damaged("the last section is another", last + 1, 'x', false);
  damaged("an empty archive", last + 8, 0);
  // One more than the 0x400 raw bytes between 0x800 and 0xC00.
  damaged("an archive longer than its raw bytes", last + 8, 0x401);
  damaged("an archive beyond the image's size", SyntheticPe::Optional() + 56, 0x3200);
  damaged("raw bytes beyond the file", last + 16, 0x10000);
  damaged("raw bytes before another section's end", last + 20, 0x700);
  damaged("mapped before another section's end", last + 12, 0x2000);
  // 0xFFFFFF00 + 0x400 is 0x300 in 32 bits, which would seem to lie within the file, so the sum
  // has to be checked without wrapping.
  damaged("raw offset wraps", last + 20, 0xFFFFFF00u);
  cases.push_back({"the stub alone", SyntheticPe().Bytes()});
  cases.push_back({"certificate inside the image", Signed(package, 0xA00, 0x300)});
  cases.push_back({"certificate of no size", Signed(package, 0xC00, 0)});
  std::vector<std::uint8_t> beyond = Signed(package, 0xC00, 0x200);
  // The table claims to run to 0xE00, but the file now ends at 0xD00.
  beyond.resize(0xD00);
  cases.push_back({"certificate beyond the file", beyond});
  for (const Case& c : cases) {
    PayloadRange range;
    EXPECT_FALSE(Find(c.bytes, range)) << c.what;
    // A refusal leaves the range at zero, with no half-filled result.
    EXPECT_EQ(range.begin, 0u) << c.what;
  }

  // Cut: the headers read end before the section table's end (0x1F0),
  // or the file ends before the archive section's bytes do (0xC00).
  for (std::size_t headers : {std::size_t{0}, std::size_t{0x3F}, std::size_t{0x90}, std::size_t{0x1EF}}) {
    PayloadRange range;
    EXPECT_FALSE(FindPayloadRange(package.data(), headers, package.size(), range)) << headers;
  }
  // At 0xB21 the archive itself is complete and only padding is missing, yet the section must be
  // there to its last byte.
  for (std::size_t size : {std::size_t{0x1F0}, std::size_t{0x800}, std::size_t{0xB21}, std::size_t{0xBFF}}) {
    PayloadRange range;
    EXPECT_FALSE(FindPayloadRange(package.data(), size, size, range)) << size;
  }
}

}  // namespace
