#include "lh5_test_inputs.h"

#include <cstdint>

namespace lzh_test {
namespace {

Bytes Repeated(const Bytes& unit, std::size_t times) {
  Bytes out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Like an executable: fixed-size records of small numbers, pointers, zero
// padding and names.
Bytes RecordBytes(std::size_t size) {
  Bytes out;
  for (std::uint32_t i = 0; out.size() < size; ++i) {
    const std::uint32_t pointer = 0x10001000u + i * 24u;
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(pointer >> (8 * b)));
    out.push_back(static_cast<std::uint8_t>(i % 7));
    out.push_back(0x8B);
    out.push_back(static_cast<std::uint8_t>(0x40 + i % 13));
    out.insert(out.end(), 5 + i % 4, 0);
    const std::string name = "Function" + std::to_string(i % 97);
    out.insert(out.end(), name.begin(), name.end());
  }
  out.resize(size);
  return out;
}

Bytes EveryByteValue(std::size_t times) {
  Bytes unit(256);
  for (int i = 0; i < 256; ++i) unit[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  return Repeated(unit, times);
}

// A random stretch, then copies of its start of the given lengths at the
// given distance: matches of exactly that length.
Bytes CopiesOfLength(std::size_t length, std::size_t distance) {
  Bytes out = RandomBytes(distance, 21);
  for (int copy = 0; copy < 3; ++copy) {
    out.insert(out.end(), out.end() - static_cast<std::ptrdiff_t>(distance),
               out.end() - static_cast<std::ptrdiff_t>(distance - length));
    const Bytes gap = RandomBytes(distance - length, 22 + static_cast<std::uint32_t>(copy));
    out.insert(out.end(), gap.begin(), gap.end());
  }
  return out;
}

// Random picks among byte values with gaps of 1 to 60 unused values between
// them: the code table's runs of zeros of many lengths, around the limits of
// each way of coding them.
Bytes GappedByteValues(std::size_t size) {
  std::vector<std::uint8_t> values = {0};
  for (int gap : {1, 2, 3, 4, 17, 18, 19, 20, 21, 22, 37, 60}) {
    values.push_back(static_cast<std::uint8_t>(values.back() + gap + 1));
  }
  const Bytes noise = RandomBytes(size, 31);
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = values[noise[i] % values.size()];
  return out;
}

}  // namespace

const std::vector<EncoderInput>& EncoderInputs() {
  static const std::vector<EncoderInput> inputs = {
      {"empty", {}, 0},
      {"one byte", ToBytes("x"), 0},
      {"表 two bytes", ToBytes("表"), 0},
      {"ソ run of one byte", Bytes(300000, 0), 0.002},
      {"alternating pair", Repeated(ToBytes("ab"), 20000), 0.01},
      {"text", TextBytes(200000), 0.35},
      {"random", RandomBytes(100000, 7), 0},
      {"records", RecordBytes(200000), 0.3},
      {"every byte value", EveryByteValue(64), 0.05},
      {"能 gapped byte values", GappedByteValues(20000), 0.5},
      {"period 8191", Repeated(RandomBytes(8191, 1), 3), 0.35},
      {"period 8192", Repeated(RandomBytes(8192, 2), 3), 0},
      {"period 8193", Repeated(RandomBytes(8193, 3), 3), 0},
      {"matches of 255", CopiesOfLength(255, 1000), 0},
      {"matches of 256", CopiesOfLength(256, 1000), 0},
      {"matches of 257", CopiesOfLength(257, 1000), 0},
      {"text 65535", TextBytes(65535), 0.4},
      {"text 65536", TextBytes(65536), 0.4},
      {"text 65791", TextBytes(65535 + 256), 0.4},
      {"text 131071", TextBytes(131071), 0.4},
      {"予 kinds in turn",
       Joined({TextBytes(70000), RandomBytes(70000, 9), Bytes(70000, 0xFF), RecordBytes(70000), TextBytes(30000)}),
       0.6},
  };
  return inputs;
}

}  // namespace lzh_test
