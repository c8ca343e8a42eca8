// Windows: the description is opened for reading by the applier alone.
#include <windows.h>

#include "applier/core/description_reader.h"

namespace applier {

std::string ReadDescriptionBytes() {
  std::string bytes(kDescriptionReadLimit, '\0');
  DWORD got = 0;
  HANDLE file = CreateFileA(kDescriptionFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(file, bytes.data(), kDescriptionReadLimit, &got, nullptr)) got = 0;
    CloseHandle(file);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace applier
