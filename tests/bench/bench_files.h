// The benchmarks' whole files, as strings or byte vectors, on the file
// layer (common/file_layer.h).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_layer.h"

namespace bench {

inline bool ReadText(const std::string& path, std::string& bytes) {
  return ReadWholeFile(path, std::numeric_limits<std::size_t>::max(), bytes).Ok();
}

inline bool ReadBytes(const char* path, std::vector<std::uint8_t>& bytes) {
  std::string text;
  if (!ReadText(path, text)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

inline bool WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).Ok();
}

}  // namespace bench
