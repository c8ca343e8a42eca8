#include "applier/win32/run_log.h"

#include "applier/win32/message_box.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/restore_dialog.h"
#include "applier/win32/state_loop.h"
#include "applier/win32/undo_message.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

RunRecord g_run;

void WriteBytes(const char* bytes, std::size_t size) {
  DWORD wrote = 0;
  if (g_run.log && size)
    WriteFile(g_run.log, bytes, static_cast<DWORD>(size), &wrote, nullptr);
}

// The text, in pieces that fit the buffer (cut between UTF-16 units that
// are no surrogate pair's first).
void WriteWide(std::wstring_view text) {
  static char bytes[1024];
  while (!text.empty()) {
    std::size_t take = text.size() < 256 ? text.size() : 256;
    if (take < text.size() && text[take - 1] >= 0xD800 && text[take - 1] < 0xDC00) --take;
    WriteBytes(bytes, WideToUtf8(text.substr(0, take), bytes, sizeof bytes));
    text.remove_prefix(take);
  }
}

}  // namespace

RunRecord& Run() { return g_run; }

void LogWide(std::wstring_view text) {
  WriteWide(text);
  WriteBytes("\r\n", 2);
}

void WriteLogLine(const wchar_t* caption, const wchar_t* text) {
  WriteWide(L"［");
  WriteWide(caption);
  WriteWide(L"］ ");
  LogWide(text);
}

void LogPiece(std::string_view cp932) { WriteWide(WideMessage().Add(cp932).CStr()); }

void LogLabel(UINT label, std::string_view text) { LogWide(WideMessage().Say(label).Add(text).CStr()); }

unsigned RunFromCommandLine() {
  const OptionsResult parsed =
      ParseRunOptions(reinterpret_cast<const char16_t*>(GetCommandLineW()), g_run.options);
  const RunOptions& options = g_run.options;
  g_run.exitCode = kExitCancelled;
  if (options.hasLog) {
    // The path as given, in UTF-16: it may hold what code page 932 lacks.
    const std::wstring_view path(reinterpret_cast<const wchar_t*>(options.log.units), options.log.size);
    WidePath wide;
    HANDLE log = AppendWide(wide, path) ? CreateFileW(wide.CStr(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                        : INVALID_HANDLE_VALUE;
    if (log != INVALID_HANDLE_VALUE) g_run.log = log;
    WriteBytes("\xEF\xBB\xBF", 3);
  }
  if (parsed.error != OptionsError::kNone) {
    g_run.exitCode = kExitBadCommandLine;
    LogWide(WideMessage()
                .Say(IDS_LOG_BAD_ARGUMENT)
                .AddWide(std::wstring_view(reinterpret_cast<const wchar_t*>(parsed.offending.units),
                                           parsed.offending.size))
                .CStr());
  } else if (options.help) {
    g_run.exitCode = kExitDone;
    ShowBox(nullptr, LoadUiText(GetModuleHandleW(nullptr), IDS_SWITCHES).CStr(), L"Tarvelmond", MB_OK | MB_ICONINFORMATION);
  } else if (!RunUndoIfListed()) {
    // A restore list in the program's own folder made it the undo; else:
    RunApplier();
  }
  char digits[8];
  int n = 0;
  unsigned code = g_run.exitCode;
  do digits[7 - n++] = static_cast<char>('0' + code % 10);
  while (code /= 10);
  LogLabel(IDS_LOG_EXIT_CODE, std::string_view(digits + 8 - n, static_cast<std::size_t>(n)));
  if (g_run.log) CloseHandle(g_run.log);
  return g_run.exitCode;
}

}  // namespace applier
