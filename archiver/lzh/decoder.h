// Decoders of -lh0-, -lh5-, -lh6- and -lh7-. Streaming, bounded memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "archiver/lzh/byte_stream.h"

namespace lzh {

enum class DecodeStatus {
  kOk,
  kUnsupportedMethod,
  kDamaged,      // bad code tables, a distance before the start, data cut short, CRC mismatch
  kReadFailed,   // the source failed
  kWriteFailed,  // the sink refused bytes
};

// Reads exactly packedSize bytes from in (never more), writes originalSize
// bytes to out and checks them against expectedCrc.
DecodeStatus DecodeEntryData(std::string_view method, ByteSource& in, std::uint64_t packedSize,
                             std::uint64_t originalSize, std::uint16_t expectedCrc, ByteSink& out);

bool IsSupportedMethod(std::string_view method);

}  // namespace lzh
