// The undo's restore list reader: any bytes. What it accepts must write
// back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "applier/core/restore_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static applier::RestoreList list;
  static char written[applier::kRestoreListMaxBytes];
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!applier::ReadRestoreList(bytes, list)) {
    if (list.count != 0) std::abort();
    return 0;
  }
  if (list.count < 0 || list.count > applier::kMaxRestoreEntries) std::abort();
  const std::size_t length = applier::WriteRestoreList(list, written, sizeof written);
  if (length != size || std::memcmp(written, data, size) != 0) std::abort();
  return 0;
}
