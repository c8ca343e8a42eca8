#include "delta/core/delta_format.h"

namespace delta {
namespace {

void Put16(std::uint16_t value, std::uint8_t*& out) {
  for (int i = 0; i < 2; ++i) *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put32(std::uint32_t value, std::uint8_t*& out) {
  for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put64(std::uint64_t value, std::uint8_t*& out) {
  for (int i = 0; i < 8; ++i) *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}
void PutDigest(const Sha256Digest& digest, std::uint8_t*& out) {
  for (std::uint8_t byte : digest) *out++ = byte;
}
std::uint16_t Get16(const std::uint8_t*& in) {
  const std::uint16_t value = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
  in += 2;
  return value;
}
std::uint32_t Get32(const std::uint8_t*& in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{in[i]} << (8 * i);
  in += 4;
  return value;
}
std::uint64_t Get64(const std::uint8_t*& in) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= std::uint64_t{in[i]} << (8 * i);
  in += 8;
  return value;
}
void GetDigest(const std::uint8_t*& in, Sha256Digest& digest) {
  for (std::uint8_t& byte : digest) byte = *in++;
}

}  // namespace

void WriteHeader(const Header& header, std::uint8_t* out) {
  for (std::uint8_t byte : kMagic) *out++ = byte;
  Put16(header.version, out);
  Put16(header.flags, out);
  Put64(header.oldSize, out);
  PutDigest(header.oldSha256, out);
  Put64(header.newSize, out);
  PutDigest(header.newSha256, out);
  Put64(header.controlBytes, out);
  Put64(header.diffBytes, out);
  Put64(header.extraBytes, out);
}

bool ReadHeader(const std::uint8_t* in, Header& header) {
  for (std::uint8_t byte : kMagic) {
    if (*in++ != byte) return false;
  }
  header.version = Get16(in);
  header.flags = Get16(in);
  header.oldSize = Get64(in);
  GetDigest(in, header.oldSha256);
  header.newSize = Get64(in);
  GetDigest(in, header.newSha256);
  header.controlBytes = Get64(in);
  header.diffBytes = Get64(in);
  header.extraBytes = Get64(in);
  return true;
}

void WriteBlockHeader(const BlockHeader& block, std::uint8_t* out) {
  Put32(block.controlBytes, out);
  Put32(block.diffBytes, out);
  Put32(block.extraBytes, out);
  Put32(block.newBytes, out);
}

void ReadBlockHeader(const std::uint8_t* in, BlockHeader& block) {
  block.controlBytes = Get32(in);
  block.diffBytes = Get32(in);
  block.extraBytes = Get32(in);
  block.newBytes = Get32(in);
}

std::size_t WriteVarint(std::uint64_t value, std::uint8_t* out) {
  std::size_t n = 0;
  while (value >= 0x80) {
    out[n++] = static_cast<std::uint8_t>(value | 0x80);
    value >>= 7;
  }
  out[n++] = static_cast<std::uint8_t>(value);
  return n;
}

bool ReadVarint(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint64_t& value) {
  std::uint64_t result = 0;
  const std::uint8_t* p = cursor;
  for (unsigned shift = 0; shift < 64; shift += 7) {
    if (p == end) return false;
    const std::uint8_t byte = *p++;
    // The tenth byte carries bit 63 alone.
    if (shift == 63 && byte > 1) return false;
    result |= std::uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) {
      value = result;
      cursor = p;
      return true;
    }
  }
  return false;
}

}  // namespace delta
