// The description is opened for reading by the applier alone.
#include "applier/win32/description_file.h"

#include <windows.h>

#include "common/description_format.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/wide_text.h"

namespace applier {

std::size_t ReadDescriptionBytes(RawText& raw) {
  raw.fill(0);
  std::size_t got = 0;
  const WidePath name{std::string_view(kDescriptionFileName)};
  const FileHandle file = HoldHandle(CreateFileW(name.CStr(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.Valid() && !ReadWholeFileInto(file, raw.data(), kDescriptionReadLimit, got).Ok()) got = 0;
  // A failed read may have left bytes behind: nothing was read.
  if (got == 0) raw.fill(0);
  return got;
}

}  // namespace applier
