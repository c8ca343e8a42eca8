// Native builds: the description through the raw byte reader.
#include "applier/core/description_reader.h"
#include "common/file_bytes.h"

namespace applier {

std::string ReadDescriptionBytes() {
  auto bytes = ReadFileBytes(kDescriptionFileName, kDescriptionReadLimit);
  return bytes ? std::move(*bytes) : std::string();
}

}  // namespace applier
