#include "archiver/lzh/lh5_encoder.h"

#include <cstring>
#include <vector>

#include "archiver/lzh/lh5_block.h"
#include "archiver/lzh/lh5_match_finder.h"

namespace lzh {
namespace {

constexpr std::size_t kChunk = 64 * 1024;  // new positions parsed at a time
constexpr std::size_t kBufferSize = kLh5Window + 2 * kChunk + kLh5MaxMatch;
constexpr std::size_t kBlockSymbols = 32768;
constexpr int kMatchDepth = 48;

}  // namespace

struct Lh5Encoder::State {
  explicit State(ByteSink& out) : bits(out), finder(kMatchDepth), buffer(kBufferSize) {}

  BitWriter bits;
  Lh5MatchFinder finder;
  std::vector<std::uint8_t> buffer;
  std::uint32_t bufferPosition = static_cast<std::uint32_t>(kLh5Window);  // of buffer[0]; never 0
  std::size_t cursor = 0;  // next byte to encode
  std::size_t end = 0;     // bytes in the buffer
  std::vector<Lh5Symbol> symbols;
  Lh5Match matches[kLh5MaxMatch];

  void Parse(std::size_t stop) {
    while (cursor < stop) {
      const std::size_t available = end - cursor;
      const std::uint8_t* data = buffer.data() + cursor;
      const std::uint32_t position = bufferPosition + static_cast<std::uint32_t>(cursor);
      const std::size_t found = finder.Find(data, position, available, matches);
      if (found == 0) {
        symbols.push_back({data[0], 0});
        ++cursor;
      } else {
        const Lh5Match m = matches[found - 1];
        symbols.push_back({static_cast<std::uint16_t>(256 + m.length - kLh5MinMatch), m.distance});
        for (std::size_t i = 1; i < m.length; ++i) {
          finder.Skip(data + i, position + static_cast<std::uint32_t>(i), available - i);
        }
        cursor += m.length;
      }
      if (symbols.size() >= kBlockSymbols) FlushBlock();
    }
  }

  void FlushBlock() {
    if (symbols.empty()) return;
    Lh5Frequencies freq;
    for (const auto& s : symbols) freq.Add(s);
    Lh5BlockCode code;
    BuildBlockCode(freq, code);
    WriteBlock(bits, code, symbols.data(), symbols.size());
    symbols.clear();
  }

  // Keeps the window before the cursor and moves it to the buffer's start.
  void Slide() {
    if (cursor <= kLh5Window) return;
    const std::size_t drop = cursor - kLh5Window;
    std::memmove(buffer.data(), buffer.data() + drop, end - drop);
    cursor -= drop;
    end -= drop;
    bufferPosition += static_cast<std::uint32_t>(drop);
    if (bufferPosition >= 0x80000000u) {
      const std::uint32_t by = (bufferPosition - 2 * static_cast<std::uint32_t>(kLh5Window)) &
                               ~(static_cast<std::uint32_t>(kLh5Window) - 1);
      finder.Rebase(by);
      bufferPosition -= by;
    }
  }
};

Lh5Encoder::Lh5Encoder(ByteSink& out) : state_(std::make_unique<State>(out)) {}
Lh5Encoder::~Lh5Encoder() = default;

bool Lh5Encoder::Write(const std::uint8_t* data, std::size_t size) {
  State& s = *state_;
  while (size > 0) {
    if (s.end == s.buffer.size()) s.Slide();
    std::size_t n = s.buffer.size() - s.end;
    if (n > size) n = size;
    std::memcpy(s.buffer.data() + s.end, data, n);
    s.end += n;
    data += n;
    size -= n;
    while (s.end - s.cursor >= kChunk + kLh5MaxMatch) s.Parse(s.cursor + kChunk);
    if (!s.bits.ok()) return false;
  }
  return s.bits.ok();
}

bool Lh5Encoder::Finish() {
  State& s = *state_;
  s.Parse(s.end);
  s.FlushBlock();
  return s.bits.Finish();
}

std::uint64_t Lh5Encoder::PackedSize() const { return state_->bits.written(); }

}  // namespace lzh
