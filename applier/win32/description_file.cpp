// The description is opened for reading by the applier alone.
#include "applier/win32/description_file.h"

#include <windows.h>

#include "common/description_format.h"

namespace applier {

std::size_t ReadDescriptionBytes(RawText& raw) {
  raw.fill(0);
  DWORD got = 0;
  HANDLE file = CreateFileA(kDescriptionFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(file, raw.data(), kDescriptionReadLimit, &got, nullptr)) got = 0;
    CloseHandle(file);
  }
  // A failed read may have left bytes behind: nothing was read.
  if (got == 0) raw.fill(0);
  return got;
}

}  // namespace applier
