// The "$" entry's reader: any bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archiver/core/extract_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExtractOptions options;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (ParseExtractOptions(bytes, options)) {
    // Nothing read may be longer than what was given.
    for (const std::string* value : {&options.command, &options.windowTitle, &options.installTitle,
                                     &options.installDir, &options.eCommand, &options.eWindowTitle,
                                     &options.eInstallTitle, &options.eInstallDir}) {
      if (value->size() > size) std::abort();
    }
  }
  return 0;
}
