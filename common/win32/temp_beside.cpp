#include "common/win32/temp_beside.h"

#include <cwchar>

namespace {

// The longest path the file calls take without the "\\?\" prefix.
constexpr std::size_t kMaxPathUnits = MAX_PATH - 1;
// Every name of two digits, and a fair share of those of four.
constexpr int kAttempts = 256;
constexpr std::size_t kMaxDigits = 4;

// Units of the target that name its folder: up to its last "\" or "/", or its
// drive ("C:" of "C:name"); 0 for a bare name.
std::size_t FolderUnits(const wchar_t* target, std::size_t length) {
  for (std::size_t i = length; i > 0; --i)
    if (target[i - 1] == L'\\' || target[i - 1] == L'/') return i;
  return length >= 2 && target[1] == L':' ? 2 : 0;
}

LONG g_counter = 0;

}  // namespace

HANDLE CreateFileBeside(const wchar_t* target, const wchar_t* prefix, DWORD access, WidePath& temp,
                        const wchar_t* suffix) {
  wchar_t* out = temp.Data();
  out[0] = 0;
  const std::size_t folder = FolderUnits(target, std::wcslen(target));
  const std::size_t nameUnits = std::wcslen(prefix), suffixUnits = std::wcslen(suffix);
  const std::size_t fixedUnits = nameUnits + suffixUnits;
  if (folder + fixedUnits + 1 > kMaxPathUnits) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  const std::size_t room = kMaxPathUnits - folder - fixedUnits;
  const std::size_t digits = room < kMaxDigits ? room : kMaxDigits;
  for (std::size_t i = 0; i < folder; ++i) out[i] = target[i];
  for (std::size_t i = 0; i < nameUnits; ++i) out[folder + i] = prefix[i];
  wchar_t* hex = out + folder + nameUnits;
  for (std::size_t i = 0; i <= suffixUnits; ++i) hex[digits + i] = suffix[i];

  const unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    unsigned value = seed + static_cast<unsigned>(InterlockedIncrement(&g_counter));
    for (std::size_t d = digits; d > 0; --d, value >>= 4) hex[d - 1] = L"0123456789abcdef"[value & 15];
    HANDLE file = CreateFileW(out, access, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    // A folder of that name refuses access too; a folder that takes no new
    // file at all leaves the name free, and no other name would do better.
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       (error == ERROR_ACCESS_DENIED && GetFileAttributesW(out) != INVALID_FILE_ATTRIBUTES);
    if (!taken) {
      out[0] = 0;
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  out[0] = 0;
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}
