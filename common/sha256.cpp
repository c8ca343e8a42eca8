#include "common/sha256.h"

#include <cstring>

#include "common/hex_text.h"

namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};


const std::uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::uint32_t RotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// Copied from a plain constant array: an std::array member initialised from
// a constant lands its initialiser in .data under MinGW's GCC, a section of
// its own (512 bytes) in the applier.
Sha256::Sha256() : pending_{}, pendingSize_(0), totalBytes_(0) {
  std::memcpy(state_.data(), kInitialState, sizeof kInitialState);
}

// The one loop that runs over whole files (the applier's checks of found
// files, scripts/bench_hash.sh): built for speed whatever the library's own
// level, which is for size in the applier.
#if defined(__GNUC__) && !defined(__clang__)
#define SHA256_FOR_SPEED __attribute__((optimize("O2")))
#else
#define SHA256_FOR_SPEED
#endif
SHA256_FOR_SPEED void Sha256::AddBlock(const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w;
  for (int i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const std::uint32_t choice = g ^ (e & (f ^ g));  // (e & f) ^ (~e & g), one operation fewer
    const std::uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
    const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) | (c & (a | b));  // (a & b) ^ (a & c) ^ (b & c)
    const std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Add(const void* bytes, std::size_t size) {
  if (size == 0) return;  // bytes may then be null
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  totalBytes_ += size;
  if (pendingSize_ != 0) {
    const std::size_t take = size < 64 - pendingSize_ ? size : 64 - pendingSize_;
    std::memcpy(pending_.data() + pendingSize_, in, take);
    pendingSize_ += take;
    in += take;
    size -= take;
    if (pendingSize_ < 64) return;
    AddBlock(pending_.data());
    pendingSize_ = 0;
  }
  for (; size >= 64; in += 64, size -= 64) AddBlock(in);
  if (size != 0) std::memcpy(pending_.data(), in, size);
  pendingSize_ = size;
}

Sha256Digest Sha256::Finish() {
  const std::uint64_t bits = totalBytes_ * 8;
  pending_[pendingSize_++] = 0x80;
  if (pendingSize_ > 56) {
    std::memset(pending_.data() + pendingSize_, 0, 64 - pendingSize_);
    AddBlock(pending_.data());
    pendingSize_ = 0;
  }
  std::memset(pending_.data() + pendingSize_, 0, 56 - pendingSize_);
  for (int i = 0; i < 8; ++i) pending_[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  AddBlock(pending_.data());
  Sha256Digest digest;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
  }
  *this = Sha256();
  return digest;
}

Sha256Digest Sha256Of(const void* bytes, std::size_t size) {
  Sha256 hash;
  hash.Add(bytes, size);
  return hash.Finish();
}

Sha256Hex Sha256ToHex(const Sha256Digest& digest) {
  Sha256Hex hex{};
  WriteHex(digest.data(), digest.size(), hex.data());
  return hex;
}

bool Sha256FromHex(std::string_view text, Sha256Digest& digest) { return ParseHex(text, digest.data(), digest.size()); }
