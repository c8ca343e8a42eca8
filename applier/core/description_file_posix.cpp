// Native builds: the description through the raw byte reader.
#include "applier/core/description_reader.h"
#include "common/file_bytes.h"

namespace applier {

std::size_t ReadDescriptionBytes(RawText& raw) {
  const auto bytes = ReadFileBytes(kDescriptionFileName, kDescriptionReadLimit);
  LoadRawText(bytes ? std::string_view(*bytes) : std::string_view(), raw);
  return bytes ? bytes->size() : 0;
}

}  // namespace applier
