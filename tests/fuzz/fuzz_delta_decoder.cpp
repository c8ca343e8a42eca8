// The delta decoder: any bytes as a delta against a fixed old file, read and
// written in small pieces. It may fail, but never reads outside the old file,
// never writes past the header's new size, and only reports success for
// bytes whose size and SHA-256 are the header's.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "delta/core/delta_decoder.h"
#include "tests/fuzz/fuzz_delta_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::uint8_t old[kFuzzOldBytes];
  static std::unique_ptr<std::uint8_t[]> scratch;
  if (!scratch) {
    MakeFuzzOldFile(old);
    scratch = std::make_unique<std::uint8_t[]>(delta::kDecoderMinScratchBytes + 96);
  }
  // The first byte chooses the size of the delta's reads.
  if (size == 0) return 0;
  const std::size_t readLimit = 1 + data[0] % 64;
  ++data;
  --size;

  std::size_t position = 0;
  auto readOld = [&](std::uint64_t offset, std::uint8_t* to, std::size_t n) {
    if (offset > kFuzzOldBytes || n > kFuzzOldBytes - offset) std::abort();
    std::memcpy(to, old + offset, n);
    return true;
  };
  auto readDelta = [&](std::uint8_t* to, std::size_t capacity, std::size_t& got) {
    got = capacity < readLimit ? capacity : readLimit;
    if (got > size - position) got = size - position;
    std::memcpy(to, data + position, got);
    position += got;
    return true;
  };
  std::uint64_t written = 0;
  Sha256 sha;
  auto writeNew = [&](const std::uint8_t* from, std::size_t n) {
    written += n;
    sha.Add(from, n);
    return true;
  };
  delta::DecodeExpectations expect;
  expect.oldSize = kFuzzOldBytes;
  const delta::DecodeIo io{readOld, readDelta, writeNew};
  const delta::DecodeResult result =
      delta::DecodeDelta(expect, io, Span<std::uint8_t>(scratch.get(), delta::kDecoderMinScratchBytes + 96));
  if (result.newBytesWritten != written) std::abort();
  if (written > 0 && written > result.header.newSize) std::abort();
  if (result.status == delta::DecodeStatus::kOk) {
    const Sha256Digest digest = sha.Finish();
    if (written != result.header.newSize || std::memcmp(digest.data(), result.header.newSha256.data(), 32) != 0) {
      std::abort();
    }
  }
  return 0;
}
