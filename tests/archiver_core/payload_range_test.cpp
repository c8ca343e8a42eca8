#include "archiver/core/payload_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Section {
  std::uint32_t rawOffset, rawSize;
};

// A minimal PE image: DOS header, "PE\0\0" at 0x80, file header, optional
// header (PE32 or PE32+, 16 data directories), section table; then the bytes
// up to fileSize. Only the fields the payload search reads are filled.
struct SyntheticPe {
  bool pe32Plus = false;
  std::vector<Section> sections = {{0x200, 0x400}, {0x600, 0x200}};
  std::uint32_t certificateOffset = 0, certificateSize = 0;
  std::uint32_t fileSize = 0x1000;

  static constexpr std::uint32_t kPe = 0x80;
  std::uint32_t Optional() const { return kPe + 24; }
  std::uint32_t OptionalSize() const { return pe32Plus ? 240 : 224; }
  std::uint32_t Directories() const { return Optional() + (pe32Plus ? 112 : 96); }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(fileSize, 0xCC);
    auto put16 = [&b](std::uint32_t at, std::uint32_t v) { b[at] = v & 0xFF; b[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](std::uint32_t at, std::uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
    std::fill(b.begin(), b.begin() + 0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(0x3C, kPe);
    b[kPe] = 'P';
    b[kPe + 1] = 'E';
    put16(kPe + 4, pe32Plus ? 0x8664 : 0x14C);
    put16(kPe + 6, static_cast<std::uint32_t>(sections.size()));
    put16(kPe + 20, OptionalSize());
    put16(Optional(), pe32Plus ? 0x20B : 0x10B);
    put32(Optional() + 60, 0x200);  // SizeOfHeaders
    put32(Directories() - 4, 16);   // NumberOfRvaAndSizes
    put32(Directories() + 4 * 8, certificateOffset);
    put32(Directories() + 4 * 8 + 4, certificateSize);
    std::uint32_t table = Optional() + OptionalSize();
    for (const Section& s : sections) {
      put32(table + 16, s.rawSize);
      put32(table + 20, s.rawOffset);
      table += 40;
    }
    return b;
  }
};

bool Find(const std::vector<std::uint8_t>& bytes, PayloadRange& range) {
  const std::size_t head = bytes.size() < kPayloadHeaderBytes ? bytes.size() : kPayloadHeaderBytes;
  return FindPayloadRange(bytes.data(), head, bytes.size(), range);
}

TEST(PayloadRange, RunsFromTheImageEndToTheCertificateTableOrTheFileEnd) {
  struct Case {
    const char* what;
    SyntheticPe pe;
    std::uint64_t begin, end;
  };
  SyntheticPe plain;
  SyntheticPe plus;
  plus.pe32Plus = true;
  SyntheticPe unordered;  // the farthest section is not the last in the table
  unordered.sections = {{0x800, 0x200}, {0x200, 0x600}, {0, 0}};
  SyntheticPe signedPe;
  signedPe.certificateOffset = 0xE00;
  signedPe.certificateSize = 0x200;
  SyntheticPe signedPlus = signedPe;
  signedPlus.pe32Plus = true;
  SyntheticPe noPayload;
  noPayload.fileSize = 0x800;
  SyntheticPe signedNoPayload;
  signedNoPayload.certificateOffset = 0x800;
  signedNoPayload.certificateSize = 0x800;
  SyntheticPe big;  // section table and headers only in the first bytes read
  big.fileSize = 0x20000;
  const Case cases[] = {
      {"PE32", plain, 0x800, 0x1000},          {"PE32+", plus, 0x800, 0x1000},
      {"unordered", unordered, 0xA00, 0x1000}, {"signed", signedPe, 0x800, 0xE00},
      {"signed PE32+", signedPlus, 0x800, 0xE00}, {"no payload", noPayload, 0x800, 0x800},
      {"signed, no payload", signedNoPayload, 0x800, 0x800}, {"large file", big, 0x800, 0x20000},
  };
  for (const Case& c : cases) {
    PayloadRange range;
    ASSERT_TRUE(Find(c.pe.Bytes(), range)) << c.what;
    EXPECT_EQ(range.begin, c.begin) << c.what;
    EXPECT_EQ(range.end, c.end) << c.what;
  }
}

TEST(PayloadRange, RefusesDamagedHeaders) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto damaged = [&cases](const char* what, void (*change)(SyntheticPe&, std::vector<std::uint8_t>&)) {
    SyntheticPe pe;
    std::vector<std::uint8_t> bytes = pe.Bytes();
    change(pe, bytes);
    cases.push_back({what, bytes});
  };
  damaged("no MZ", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[0] = 'X'; });
  damaged("PE header beyond the bytes", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[0x3D] = 0x7F; });
  damaged("PE header inside the DOS header", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[0x3C] = 0x10; });
  damaged("no PE signature", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[SyntheticPe::kPe + 1] = 'X'; });
  damaged("no sections", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[SyntheticPe::kPe + 6] = 0; });
  damaged("too many sections", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[SyntheticPe::kPe + 7] = 1; });
  damaged("unknown optional header", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[SyntheticPe::kPe + 25] = 0x30; });
  damaged("optional header too small", [](SyntheticPe&, std::vector<std::uint8_t>& b) { b[SyntheticPe::kPe + 20] = 60; });
  damaged("section beyond the file", [](SyntheticPe& pe, std::vector<std::uint8_t>& b) {
    pe.sections[1].rawSize = 0x10000;
    b = pe.Bytes();
  });
  damaged("section offset wraps", [](SyntheticPe& pe, std::vector<std::uint8_t>& b) {
    pe.sections[1] = {0xFFFFFF00u, 0x200};
    b = pe.Bytes();
  });
  damaged("certificate inside the image", [](SyntheticPe& pe, std::vector<std::uint8_t>& b) {
    pe.certificateOffset = 0x400;
    pe.certificateSize = 0x100;
    b = pe.Bytes();
  });
  damaged("certificate beyond the file", [](SyntheticPe& pe, std::vector<std::uint8_t>& b) {
    pe.certificateOffset = 0xE00;
    pe.certificateSize = 0x201;
    b = pe.Bytes();
  });
  damaged("certificate of no size", [](SyntheticPe& pe, std::vector<std::uint8_t>& b) {
    pe.certificateOffset = 0xE00;
    b = pe.Bytes();
  });
  for (const Case& c : cases) {
    PayloadRange range;
    EXPECT_FALSE(Find(c.bytes, range)) << c.what;
    EXPECT_EQ(range.begin, 0u) << c.what;
  }

  // Cut files: the headers end before the section table, or the file is a stub.
  const std::vector<std::uint8_t> whole = SyntheticPe().Bytes();
  for (std::size_t size : {std::size_t{0}, std::size_t{0x3F}, std::size_t{0x90}, std::size_t{0x1A0}}) {
    PayloadRange range;
    EXPECT_FALSE(FindPayloadRange(whole.data(), size, whole.size(), range)) << size;
    EXPECT_FALSE(FindPayloadRange(whole.data(), size, size, range)) << size;
  }
}

}  // namespace
