/*
 * Implements the byte streams in memory: the source copies from bytes it does not own, the sink
 * grows a vector.
 */
#include "archiver/lzh/byte_stream.h"

#include <cstring>

namespace lzh {

std::size_t MemorySource::Read(std::uint8_t* data, std::size_t size) {
  const std::size_t left = size_ - position_;
  const std::size_t count = size < left ? size : left;
  // An empty source may hold a null pointer, which memcpy must not get even for zero bytes.
  if (count != 0) std::memcpy(data, data_ + position_, count);
  position_ += count;
  return count;
}

bool MemorySink::Write(const std::uint8_t* data, std::size_t size) {
  bytes.insert(bytes.end(), data, data + size);
  return true;
}

bool MemorySink::Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  // Subtracting avoids an overflow of position + size. In 10 bytes, 2 fit at position 8, 3 do not.
  if (position > bytes.size() || size > bytes.size() - position) return false;
  if (size != 0) std::memcpy(bytes.data() + position, data, size);
  return true;
}

bool MemorySink::Truncate(std::uint64_t position) {
  // Only cuts; resize would otherwise append zeros.
  if (position > bytes.size()) return false;
  bytes.resize(static_cast<std::size_t>(position));
  return true;
}

}  // namespace lzh
