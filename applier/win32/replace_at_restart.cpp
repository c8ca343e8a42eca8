#include "applier/win32/replace_at_restart.h"

#include "applier/win32/copy_over.h"
#include "applier/win32/undo_message.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

// The system's list: pairs of NT paths ("\??\C:\..."), the file to move and
// where to ("!" first when it replaces a file there; empty to delete).
constexpr wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";
// Room for the largest value the registry keeps well (in the zeroed data
// of the program, which takes no room in its file).
wchar_t g_pending[512 * 1024];

}  // namespace

bool ScheduleReplace(const wchar_t* source, bool fresh, const wchar_t* target) {
  WidePath copy;
  if (!fresh && !CopyBeside(source, target, copy).Ok()) return false;
  const wchar_t* waiting = fresh ? source : copy.CStr();
  if (MoveFileExW(waiting, target, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) return true;
  if (!fresh) DeleteFileW(waiting);
  return false;
}

int ReplacesAtRestart(std::string_view path, bool callOff) {
  // The pair's second text as the system writes it for this file; the
  // first one's folder is the same, past the "!".
  WidePath target;
  if (!AppendWide(target, L"!\\??\\") || !AppendCp932(target, path)) return 0;
  const std::size_t folder = target.View().rfind(L'\\');
  HKEY key;
  // Only administrators may change the list.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | (callOff ? KEY_SET_VALUE : 0), &key))
    return callOff ? -1 : 0;
  DWORD type = 0, size = sizeof g_pending - 2 * sizeof(wchar_t);
  const LONG queried =
      RegQueryValueExW(key, kPendingRenames, nullptr, &type, reinterpret_cast<BYTE*>(g_pending), &size);
  const bool read = queried == 0 && type == REG_MULTI_SZ;
  const std::size_t units = read ? size / sizeof(wchar_t) : 0;
  g_pending[units] = g_pending[units + 1] = 0;
  int found = 0;
  bool left = false;
  std::size_t out = 0;
  // By its size, not up to two nulls: a pair that deletes has an empty
  // second text.
  for (std::size_t in = 0; in < units;) {
    const std::size_t pair = in;
    const wchar_t* from = g_pending + in;
    const std::size_t length = std::wstring_view(from).size();
    in += length + 1;
    if (!length) continue;
    const wchar_t* to = g_pending + (in < units ? in : units);
    in += std::wstring_view(to).size() + 1;
    if (in > units) in = units;
    const bool ours = CompareStringOrdinal(to, -1, target.CStr(), -1, TRUE) == CSTR_EQUAL && length > folder &&
                      CompareStringOrdinal(from, static_cast<int>(folder), target.CStr() + 1, static_cast<int>(folder),
                                           TRUE) == CSTR_EQUAL &&
                      IsCopyTempName(from + folder, true);
    if (!ours) {
      // Kept as it was, moved up over what was taken out.
      for (std::size_t i = pair; i < in; ++i) g_pending[out++] = g_pending[i];
      continue;
    }
    ++found;
    // Taken out of the list, and nothing left to move either.
    if (callOff) DeleteFileW(from + 4);
  }
  if (callOff && found) {
    g_pending[out++] = 0;
    left = (out == 1 ? RegDeleteValueW(key, kPendingRenames)
                     : RegSetValueExW(key, kPendingRenames, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(g_pending),
                                      static_cast<DWORD>(out * sizeof(wchar_t)))) != 0;
  }
  RegCloseKey(key);
  // A list too long to read: whether it names the file cannot be told.
  return left || queried == ERROR_MORE_DATA ? -1 : found;
}

}  // namespace applier
