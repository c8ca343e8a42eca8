// A small PE image made in the test: DOS header, "PE\0\0" at 0x80, file
// header, optional header (PE32 or PE32+, 16 data directories), section
// table, then each section's raw bytes. Only the fields the package code
// reads are filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The defaults fit together: .text fills the file from 0x200 to 0x600 and .rsrc from 0x600 to
// 0x800, the file size. Bytes() does not check the fields against each other, so a changed field
// goes into the image as it is.
struct SyntheticPe {
  struct Section {
    std::string name;
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
  };
  bool pe32Plus = false;
  std::vector<Section> sections = {{".text", 0x1000, 0x3F0, 0x200, 0x400}, {".rsrc", 0x2000, 0x180, 0x600, 0x200}};
  std::uint32_t sizeOfImage = 0x3000;
  std::uint32_t sizeOfHeaders = 0x200;
  std::uint32_t certificateOffset = 0, certificateSize = 0;
  std::uint32_t fileSize = 0x800;

  static constexpr std::uint32_t kPe = 0x80;
  static constexpr std::uint32_t Optional() { return kPe + 24; }
  // Sixteen directories of 8 bytes follow the fixed part: 96 + 128 = 224 for PE32 and 112 + 128 =
  // 240 for PE32+.
  std::uint32_t OptionalSize() const { return pe32Plus ? 240 : 224; }
  std::uint32_t Directories() const { return Optional() + (pe32Plus ? 112 : 96); }

  static std::uint32_t Field16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
  }
  static std::uint32_t Field32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Field16(b, at) | Field16(b, at + 2) << 16;
  }
  static void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
  }
  static void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
  }

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(fileSize, 0xCC);
    // The minimum keeps the fill inside a file shorter than its headers. The writes after it have
    // no such check, so fileSize must reach past the section table: with two PE32 sections that is
    // 0x98 + 224 + 80 = 0x1C8 bytes.
    std::fill(b.begin(), b.begin() + std::min<std::size_t>(sizeOfHeaders, fileSize), 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, kPe);
    b[kPe] = 'P';
    b[kPe + 1] = 'E';
    Put16(b, kPe + 4, pe32Plus ? 0x8664 : 0x14C);
    Put16(b, kPe + 6, static_cast<std::uint32_t>(sections.size()));
    Put16(b, kPe + 20, OptionalSize());
    Put16(b, Optional(), pe32Plus ? 0x20B : 0x10B);
    Put32(b, Optional() + 32, 0x1000);  // SectionAlignment
    Put32(b, Optional() + 36, 0x200);   // FileAlignment
    Put32(b, Optional() + 56, sizeOfImage);
    Put32(b, Optional() + 60, sizeOfHeaders);
    Put32(b, Directories() - 4, 16);  // NumberOfRvaAndSizes
    // Directory 4 is the certificate table; unlike the other directories it holds a file offset,
    // not a virtual address.
    Put32(b, Directories() + 4 * 8, certificateOffset);
    Put32(b, Directories() + 4 * 8 + 4, certificateSize);
    std::uint32_t table = Optional() + OptionalSize();
    for (const Section& s : sections) {
      // A longer name is cut at 8 bytes; a shorter one keeps the zeros of the header fill as its
      // padding.
      for (std::size_t i = 0; i < s.name.size() && i < 8; ++i) b[table + i] = static_cast<std::uint8_t>(s.name[i]);
      Put32(b, table + 8, s.virtualSize);
      Put32(b, table + 12, s.virtualAddress);
      Put32(b, table + 16, s.rawSize);
      Put32(b, table + 20, s.rawOffset);
      table += 40;
    }
    return b;
  }
};

}  // namespace test_support
