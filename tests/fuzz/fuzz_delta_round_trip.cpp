// The delta encoder and decoder together: any bytes, cut into an old and a
// new file, must come back as the new file through the delta.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "delta/core/delta_decoder.h"
#include "delta/core/delta_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<std::uint8_t[]> scratch = std::make_unique<std::uint8_t[]>(delta::kDecoderMinScratchBytes + 30);
  if (size < 2) return 0;
  const std::size_t cut = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % (size - 1);
  const std::uint8_t* old = data + 2;
  const std::size_t oldSize = cut;
  const std::uint8_t* neu = data + 2 + cut;
  const std::size_t newSize = size - 2 - cut;

  std::vector<std::uint8_t> deltaBytes;
  if (delta::EncodeDelta(Span<const std::uint8_t>(old, oldSize), Span<const std::uint8_t>(neu, newSize), deltaBytes) !=
      delta::EncodeStatus::kOk) {
    std::abort();
  }
  std::size_t position = 0;
  std::vector<std::uint8_t> made;
  auto readOld = [&](std::uint64_t offset, std::uint8_t* to, std::size_t n) {
    if (offset > oldSize || n > oldSize - offset) std::abort();
    std::memcpy(to, old + offset, n);
    return true;
  };
  auto readDelta = [&](std::uint8_t* to, std::size_t capacity, std::size_t& got) {
    got = capacity < deltaBytes.size() - position ? capacity : deltaBytes.size() - position;
    std::memcpy(to, deltaBytes.data() + position, got);
    position += got;
    return true;
  };
  auto writeNew = [&](const std::uint8_t* from, std::size_t n) {
    made.insert(made.end(), from, from + n);
    return true;
  };
  delta::DecodeExpectations expect;
  expect.oldSize = oldSize;
  const delta::DecodeIo io{readOld, readDelta, writeNew};
  const delta::DecodeResult result =
      delta::DecodeDelta(expect, io, Span<std::uint8_t>(scratch.get(), delta::kDecoderMinScratchBytes + 30));
  if (result.status != delta::DecodeStatus::kOk) std::abort();
  if (made.size() != newSize || (newSize > 0 && std::memcmp(made.data(), neu, newSize) != 0)) std::abort();
  return 0;
}
