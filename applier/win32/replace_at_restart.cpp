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
wchar_t g_pending[32768];

std::size_t UnitsOf(const wchar_t* text, std::size_t room) {
  std::size_t n = 0;
  while (n < room && text[n]) ++n;
  return n;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         (a.empty() || CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                            TRUE) == CSTR_EQUAL);
}

// The first n units (all when fewer), and what follows them; never
// substr, which would bring the C++ run-time library's exceptions.
std::wstring_view Head(std::wstring_view text, std::size_t n) { return {text.data(), n < text.size() ? n : text.size()}; }
std::wstring_view Tail(std::wstring_view text, std::size_t n) {
  return n < text.size() ? std::wstring_view(text.data() + n, text.size() - n) : std::wstring_view();
}

// "\??\PATH" without its prefix; empty when it is no such path.
std::wstring_view PathOf(std::wstring_view nt) {
  constexpr std::wstring_view kPrefix = L"\\??\\";
  return Head(nt, kPrefix.size()) == kPrefix ? Tail(nt, kPrefix.size()) : std::wstring_view();
}

// Whether a pair of the list moves a file of a copy beside `target` over it.
bool IsOurs(std::wstring_view from, std::wstring_view to, std::wstring_view target, std::size_t folder) {
  if (!to.empty() && to[0] == L'!') to.remove_prefix(1);
  from = PathOf(from);
  return SameText(PathOf(to), target) && from.size() > folder + 1 && from[folder] == L'\\' &&
         SameText(Head(from, folder), Head(target, folder)) && IsCopyTempName(Tail(from, folder + 1), true);
}

}  // namespace

bool IsCopyTempName(std::wstring_view name, bool newOnly) {
  bool ours = name.size() >= 4 && name.size() <= 7 && name[0] == L'~' && name[1] == L't' &&
              (name[2] == L'v' || (!newOnly && name[2] == L'k'));
  for (std::size_t i = 3; ours && i < name.size(); ++i)
    ours = (name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'a' && name[i] <= L'f');
  return ours;
}

bool ScheduleReplace(const wchar_t* source, bool fresh, std::string_view target) {
  const WidePath wideTarget(target);
  WidePath waiting;
  if (!wideTarget.Ok() || (fresh ? !AppendWide(waiting, source) : CopyBeside(source, wideTarget.CStr(), waiting) != 0))
    return false;
  if (MoveFileExW(waiting.CStr(), wideTarget.CStr(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING))
    return true;
  if (!fresh) DeleteFileW(waiting.CStr());
  return false;
}

int ReplacesAtRestart(std::string_view path, bool callOff) {
  const WidePath wide(path);
  const std::wstring_view target = wide.View();
  const std::size_t folder = target.rfind(L'\\');
  if (!wide.Ok() || folder == std::wstring_view::npos) return 0;
  HKEY key;
  // Only administrators may change the list; others can still see it.
  const bool writable =
      callOff && RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) == 0;
  if (!writable && RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != 0) return 0;
  DWORD type = 0, size = sizeof g_pending - 2 * sizeof(wchar_t);
  const bool read = RegQueryValueExW(key, kPendingRenames, nullptr, &type, reinterpret_cast<BYTE*>(g_pending),
                                     &size) == 0 && type == REG_MULTI_SZ;
  int found = 0;
  bool left = false;
  std::size_t out = 0;
  // By its size, not up to two nulls: a pair that deletes has an empty
  // second text.
  for (std::size_t units = read ? size / sizeof(wchar_t) : 0, in = 0; in < units;) {
    const std::size_t pair = in;
    const std::wstring_view from(g_pending + in, UnitsOf(g_pending + in, units - in));
    in += from.size() + 1;
    if (from.empty()) continue;
    const std::wstring_view to(g_pending + in, in < units ? UnitsOf(g_pending + in, units - in) : 0);
    in += to.size() + 1;
    if (in > units) in = units;
    if (!IsOurs(from, to, target, folder)) {
      // Kept as it was, moved up over what was taken out.
      for (std::size_t i = pair; i < in; ++i) g_pending[out++] = g_pending[i];
      continue;
    }
    ++found;
    if (!callOff) continue;
    // Out of the list, or nothing left to move at the restart: either will do.
    WidePath waiting;
    const bool gone = AppendWide(waiting, PathOf(from)) &&
                      (DeleteFileW(waiting.CStr()) || GetLastError() == ERROR_FILE_NOT_FOUND);
    left = left || (!writable && !gone);
  }
  if (callOff && found && writable) {
    g_pending[out++] = 0;
    const LONG written = out == 1 ? RegDeleteValueW(key, kPendingRenames)
                                  : RegSetValueExW(key, kPendingRenames, 0, REG_MULTI_SZ,
                                                   reinterpret_cast<const BYTE*>(g_pending),
                                                   static_cast<DWORD>(out * sizeof(wchar_t)));
    left = left || written != 0;
  }
  RegCloseKey(key);
  return left ? -1 : found;
}

}  // namespace applier
