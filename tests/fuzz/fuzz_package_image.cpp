// A package's PE headers are outside input to the stub (its own mapped
// headers) and to every reader of packages: the archive section and the
// payload range are found, or refused, without reading past the bytes, and
// a stub the layout accepts gives a package whose archive is found again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "archiver/core/package_image.h"
#include "archiver/core/payload_range.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PayloadRange range;
  if (FindPayloadRange(data, size, size, range) && (range.begin > range.end || range.end > size)) std::abort();
  ArchiveSection section;
  FindArchiveSection(data, size, section);
  PeChecksum(data, size);

  static const std::uint8_t kArchive[] = {'a', 'r', 'c', 'h', 'i', 'v', 'e', 0};
  lzh::MemorySource archive(kArchive, sizeof kArchive);
  lzh::MemorySink package;
  if (WritePackageImage(data, size, archive, package) == PackageImageStatus::kOk) {
    const std::vector<std::uint8_t>& bytes = package.bytes;
    if (!FindPayloadRange(bytes.data(), bytes.size(), bytes.size(), range) || range.end - range.begin != sizeof kArchive ||
        std::memcmp(bytes.data() + range.begin, kArchive, sizeof kArchive) != 0)
      std::abort();
  }
  return 0;
}
