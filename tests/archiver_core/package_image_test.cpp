#include "archiver/core/package_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archiver/core/payload_range.h"
#include "tests/archiver_core/synthetic_pe.h"

namespace {

using test_support::SyntheticPe;

std::vector<std::uint8_t> Archive(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Steps of 7 run through all 256 byte values before any repeats, so lost or shifted bytes show
  // up in the comparison.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

PackageImageStatus Make(const std::vector<std::uint8_t>& stub, const std::vector<std::uint8_t>& archive,
                        std::vector<std::uint8_t>& package) {
  lzh::MemorySource source(archive);
  lzh::MemorySink sink;
  const PackageImageStatus status = WritePackageImage(stub.data(), stub.size(), source, sink);
  package = sink.bytes;
  return status;
}

TEST(PackageImage, PutsTheArchiveIntoALastSectionOfItsOwnWithTheChecksumOfThePackage) {
  for (std::size_t archiveSize : {std::size_t{1}, std::size_t{511}, std::size_t{512}, std::size_t{70001}}) {
    SCOPED_TRACE(archiveSize);
    const SyntheticPe pe;
    const std::vector<std::uint8_t> stub = pe.Bytes();
    const std::vector<std::uint8_t> archive = Archive(archiveSize);
    std::vector<std::uint8_t> package;
    ASSERT_EQ(Make(stub, archive, package), PackageImageStatus::kOk);

    // The stub's bytes stay where they were; the archive follows at the
    // file alignment and is padded with zeros to it.
    const std::size_t padded = (archiveSize + 511) / 512 * 512;
    ASSERT_EQ(package.size(), stub.size() + padded);
    EXPECT_EQ(std::vector<std::uint8_t>(package.begin() + 0x200, package.begin() + stub.size()),
              std::vector<std::uint8_t>(stub.begin() + 0x200, stub.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(package.begin() + stub.size(), package.begin() + stub.size() + archiveSize),
              archive);
    for (std::size_t i = stub.size() + archiveSize; i < package.size(); ++i) ASSERT_EQ(package[i], 0) << i;

    ArchiveSection section;
    ASSERT_TRUE(FindArchiveSection(package.data(), 0x200, section));
    EXPECT_EQ(section.fileOffset, stub.size());
    EXPECT_EQ(section.size, archiveSize);
    EXPECT_EQ(section.rva, pe.sizeOfImage);  // the next free page
    EXPECT_EQ(SyntheticPe::Field32(package, SyntheticPe::Optional() + 56),
              pe.sizeOfImage + (archiveSize + 0xFFF) / 0x1000 * 0x1000);
    EXPECT_EQ(SyntheticPe::Field16(package, SyntheticPe::kPe + 6), pe.sections.size() + 1);
    // Run from a share or a removable drive, from the paging file.
    EXPECT_EQ(SyntheticPe::Field16(package, SyntheticPe::kPe + 22), 0x0C00u);

    PayloadRange range;
    ASSERT_TRUE(FindPayloadRange(package.data(), package.size(), package.size(), range));
    EXPECT_EQ(range.begin, stub.size());
    EXPECT_EQ(range.end, stub.size() + archiveSize);
    EXPECT_EQ(range.certificates, package.size());

    EXPECT_EQ(SyntheticPe::Field32(package, SyntheticPe::Optional() + 64), PeChecksum(package.data(), package.size()));
    EXPECT_NE(PeChecksum(package.data(), package.size()), 0u);
  }
}

// The sum of 16-bit words with the carry folded in, plus the file's length,
// the CheckSum field counted as zero: worked out by hand for a tiny image.
TEST(PackageImage, ChecksumFoldsTheCarryAndAddsTheLength) {
  std::vector<std::uint8_t> pe = SyntheticPe().Bytes();
  pe.resize(0x200);
  std::uint64_t words = 0;
  // Adds up the CheckSum field as well, so the expected value holds only while the synthetic image
  // leaves that field zero.
  for (std::size_t i = 0; i < pe.size(); i += 2) words += pe[i] | pe[i + 1] << 8;
  // The carry goes back into the low 16 bits until none is left; one round may not be enough, as
  // the addition can carry again.
  auto fold = [](std::uint64_t sum) {
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum);
  };
  EXPECT_EQ(PeChecksum(pe.data(), pe.size()), fold(words) + 0x200);
  // The field itself does not count, and odd lengths end in a padded word.
  pe[SyntheticPe::Optional() + 64] = 0xAB;
  // With the byte set above, this touches the first and the last of the field's four bytes, so
  // leaving out only half of it would change the sum.
  pe[SyntheticPe::Optional() + 67] = 0xCD;
  EXPECT_EQ(PeChecksum(pe.data(), pe.size()), fold(words) + 0x200);
  pe.push_back(0xFF);
  // The odd byte counts as the low half of a word whose high half is zero: it adds 0xFF, and the
  // length grows to 0x201.
  EXPECT_EQ(PeChecksum(pe.data(), pe.size()), fold(words + 0xFF) + 0x201);
  pe.assign(300, 0xFF);  // not even a PE image: every word counts
  // 150 words of 0xFFFF add up to 0x95FF6A, which folds to 0xFF6A + 0x95 = 0xFFFF; the length of
  // 300 then gives 0x1012B.
  EXPECT_EQ(PeChecksum(pe.data(), pe.size()), fold(150 * 0xFFFFull) + 300);
}

TEST(PackageImage, RefusesStubsItCannotExtend) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stub;
  };
  SyntheticPe full;  // the section table reaches the first section's bytes
  // The headers end right behind the two section headers of 40 bytes, so a third has no place
  // without moving the sections.
  full.sizeOfHeaders = SyntheticPe::Optional() + 224 + 2 * 40;
  full.sections[0].rawOffset = full.sizeOfHeaders;
  SyntheticPe signedStub;
  signedStub.certificateOffset = 0x800;
  signedStub.certificateSize = 0x10;
  SyntheticPe plus;
  plus.pe32Plus = true;
  std::vector<std::uint8_t> trailing = SyntheticPe().Bytes();
  trailing.push_back(1);
  std::vector<std::uint8_t> busyHeaders = SyntheticPe().Bytes();
  // A single byte in that room is enough for a refusal, as a new header would overwrite it.
  busyHeaders[SyntheticPe::Optional() + 224 + 2 * 40 + 5] = 1;  // where the new header would go
  std::vector<std::uint8_t> notPe = SyntheticPe().Bytes();
  notPe[0] = 'X';
  const Case cases[] = {
      {"no room for a section header", full.Bytes()},
      {"signed", signedStub.Bytes()},
      {"PE32+", plus.Bytes()},
      {"bytes after the image", trailing},
      {"something in the room for the header", busyHeaders},
      {"no PE image", notPe},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> package;
    EXPECT_EQ(Make(c.stub, Archive(100), package), PackageImageStatus::kBadStub) << c.what;
  }
  // A package cannot be made into a package again.
  std::vector<std::uint8_t> once, twice;
  ASSERT_EQ(Make(SyntheticPe().Bytes(), Archive(100), once), PackageImageStatus::kOk);
  // Asks only that the second round fails, not with which status.
  EXPECT_NE(Make(once, Archive(100), twice), PackageImageStatus::kOk);
}

// A section mapped past what SizeOfImage says (a large virtual size): the
// archive is mapped after it, not over it.
TEST(PackageImage, MapsTheArchiveAfterEverySectionWhateverSizeOfImageSays) {
  SyntheticPe pe;
  pe.sections[1].virtualSize = 0x6800;  // from 0x2000 to 0x8800
  std::vector<std::uint8_t> package;
  ASSERT_EQ(Make(pe.Bytes(), Archive(100), package), PackageImageStatus::kOk);
  ArchiveSection section;
  ASSERT_TRUE(FindArchiveSection(package.data(), 0x200, section));
  // The second section ends at 0x8800, which rounds up to the page at 0x9000. The 100 bytes of
  // archive take one page, so the image ends at 0xA000.
  EXPECT_EQ(section.rva, 0x9000u);
  EXPECT_EQ(SyntheticPe::Field32(package, SyntheticPe::Optional() + 56), 0xA000u);
}

// The loader maps a section's raw data from the 512-byte boundary at or
// below its raw pointer: an archive section whose pointer lies past one would
// give the loader one archive and every reader of the file another. A raw
// pointer off the file alignment, or a file alignment under 512, is refused
// by every reader, and the writer makes no package of such a stub.
TEST(PackageImage, RefusesAnArchiveSectionOffTheFileAlignmentOrWithAnAlignmentUnder512) {
  std::vector<std::uint8_t> made;
  ASSERT_EQ(Make(SyntheticPe().Bytes(), Archive(100), made), PackageImageStatus::kOk);
  const std::size_t archiveHeader = SyntheticPe::Optional() + 224 + 2 * 40;
  struct Case {
    const char* what;
    std::uint32_t rawOffset, fileAlignment;
    bool found;
  };
  const Case cases[] = {
      {"as written", 0x800, 0x200, true},
      {"0x100 past a 512-byte boundary", 0x900, 0x200, false},
      {"one byte past it", 0x801, 0x200, false},
      {"on a file alignment of 0x100", 0x900, 0x100, false},
      {"on a 512-byte boundary, but a file alignment of 0x100", 0x800, 0x100, false},
      {"on a file alignment of 0x400", 0x800, 0x400, true},
      {"off a file alignment of 0x1000", 0x800, 0x1000, false},
      {"a file alignment that is no power of two", 0xC00, 0x600, false},
      {"a file alignment of zero", 0x800, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> package = made;
    package.resize(c.rawOffset + 0x200, 0);
    std::copy(made.begin() + 0x800, made.end(), package.begin() + c.rawOffset);
    SyntheticPe::Put32(package, archiveHeader + 20, c.rawOffset);
    SyntheticPe::Put32(package, SyntheticPe::Optional() + 36, c.fileAlignment);
    ArchiveSection section;
    EXPECT_EQ(FindArchiveSection(package.data(), 0x200, section), c.found);
    PayloadRange range;
    EXPECT_EQ(FindPayloadRange(package.data(), package.size(), package.size(), range), c.found);
    if (c.found) EXPECT_EQ(range.begin, c.rawOffset);
  }
  for (std::uint32_t alignment : {0x100u, 0x80u}) {
    SCOPED_TRACE(alignment);
    std::vector<std::uint8_t> stub = SyntheticPe().Bytes();
    SyntheticPe::Put32(stub, SyntheticPe::Optional() + 36, alignment);
    std::vector<std::uint8_t> package;
    EXPECT_EQ(Make(stub, Archive(100), package), PackageImageStatus::kBadStub);
  }
}

// A source whose bytes change after the first read, or that fails.
class ChangingSource final : public lzh::ByteSource {
 public:
  ChangingSource(std::vector<std::uint8_t> bytes, bool fail) : bytes_(std::move(bytes)), fail_(fail) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    // The first pass always works; trouble starts after a rewind. The kReadFailed expected below
    // thus needs a writer that goes through the archive twice and compares the passes.
    if (fail_ && reads_ > 0) {
      failed_ = true;
      return 0;
    }
    const std::size_t take = std::min(size, bytes_.size() - position_);
    std::copy(bytes_.begin() + position_, bytes_.begin() + position_ + take, data);
    position_ += take;
    return take;
  }
  bool Failed() const override { return failed_; }
  bool Rewind() override {
    // Rewinding before anything was read changes nothing. After a read, one bit of byte 10 flips,
    // so the data must hold at least 11 bytes, and a further rewind from a later position would
    // flip it back.
    if (position_ != 0) {
      ++reads_;
      if (!fail_) bytes_[10] ^= 1;  // same length, other bytes
    }
    position_ = 0;
    // Succeeds even when the source is set to fail; the error comes from the next Read.
    return true;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  bool fail_;
  bool failed_ = false;
  std::size_t position_ = 0;
  int reads_ = 0;
};

class FailingSink final : public lzh::ByteSink {
 public:
  bool Write(const std::uint8_t*, std::size_t) override { return false; }
};

TEST(PackageImage, ReportsArchivesThatChangeOrFailAndSinksThatRefuse) {
  const std::vector<std::uint8_t> stub = SyntheticPe().Bytes();
  // false gives a second pass with other bytes, true one that breaks off. Both count as a failed
  // read, since the sink itself took everything.
  for (bool fail : {false, true}) {
    ChangingSource source(Archive(3000), fail);
    lzh::MemorySink sink;
    EXPECT_EQ(WritePackageImage(stub.data(), stub.size(), source, sink), PackageImageStatus::kReadFailed) << fail;
  }
  const std::vector<std::uint8_t> bytes = Archive(3000);
  lzh::MemorySource archive(bytes);
  FailingSink refusing;
  EXPECT_EQ(WritePackageImage(stub.data(), stub.size(), archive, refusing), PackageImageStatus::kWriteFailed);
  lzh::MemorySource empty(nullptr, 0);
  lzh::MemorySink sink;
  EXPECT_EQ(WritePackageImage(stub.data(), stub.size(), empty, sink), PackageImageStatus::kEmptyArchive);
}

}  // namespace
