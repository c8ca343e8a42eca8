// Fixed, zero-filled text buffers: the one way texts are held in both programs.
// Every store fills the whole buffer with zero bytes first and then copies the
// text in, cut so that at least one zero byte ends it.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = N - 1;  // bytes of text it can hold

  FixedText() = default;
  explicit FixedText(std::string_view text) { Store(text); }

  void Store(std::string_view text) {
    bytes_.fill(0);
    if (!text.empty()) std::memcpy(bytes_.data(), text.data(), text.size() < kCapacity ? text.size() : kCapacity);
  }
  void Clear() { bytes_.fill(0); }

  // The text up to its first zero byte (never beyond the last byte).
  std::string_view View() const {
    const void* zero = std::memchr(bytes_.data(), 0, N);
    return {bytes_.data(), zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes_.data()) : N};
  }
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return bytes_[0] == 0; }
  std::size_t Length() const { return View().size(); }

  // For platform calls that fill a caller's buffer; Terminate() afterwards
  // makes sure a zero byte ends whatever they wrote.
  char* Data() { return bytes_.data(); }
  const char* CStr() const { return bytes_.data(); }
  static constexpr int Size() { return static_cast<int>(N); }
  void Terminate() { bytes_[N - 1] = 0; }

  std::array<char, N>& Bytes() { return bytes_; }
  const std::array<char, N>& Bytes() const { return bytes_; }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const FixedText& a, const FixedText& b) { return !(a == b); }

 private:
  std::array<char, N> bytes_{};
};

// The usual text of the system: at most 255 bytes and a terminating zero.
using Text256 = FixedText<256>;
