#include "applier/win32/run_log.h"

#include "applier/win32/resources/resource_ids.h"
#include "common/win32/file_layer_win32.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"

namespace applier {

namespace {

RunRecord g_run{};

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
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WriteWide(UiTextView(module, IDS_LOG_CAPTION_BEFORE));
  WriteWide(caption);
  WriteWide(UiTextView(module, IDS_LOG_CAPTION_AFTER));
  LogWide(text);
}

void LogPiece(std::string_view cp932) { WriteWide(WideText<1024>(cp932).View()); }

void LogLabel(UINT label, std::wstring_view text) {
  WriteWide(UiTextView(GetModuleHandleW(nullptr), label));
  LogWide(text);
}

void LogLabel(UINT label, std::string_view text) { LogLabel(label, WideText<1024>(text).View()); }

bool OpenRunLog(const OptionText& path) {
  // The path as given, in UTF-16: it may hold what code page 932 lacks.
  WidePath wide;
  if (path.size >= static_cast<std::size_t>(WidePath::Size())) return false;
  for (std::size_t i = 0; i < path.size; ++i) wide.Data()[i] = static_cast<wchar_t>(path.units[i]);
  HANDLE log = CreateFileW(wide.CStr(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (log == INVALID_HANDLE_VALUE) return false;
  g_run.log = log;
  WriteBytes("\xEF\xBB\xBF", 3);
  return true;
}

void CloseRunLog() {
  // The run's record stays all zero bytes and without a destructor (run_log.h):
  // its handle is handed to the layer's FileHandle, which closes it here.
  FileHandle log = HoldObject(g_run.log);
  g_run.log = nullptr;
  log.Reset();
}

}  // namespace applier
