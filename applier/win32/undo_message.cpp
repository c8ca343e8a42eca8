/*
 * Builds the texts a user reads and the log lines. Texts picks the language table, and ReasonText
 * takes its wording for an error code from there. WideMessage and the two path functions gather
 * code page 932 and UTF-16 pieces into fixed buffers, where a piece goes in whole or not at all.
 * ShowMessage displays the gathered text.
 */
#include "applier/win32/undo_message.h"

#include <cstring>

#include "common/win32/wide_text.h"

namespace applier {

const UndoTexts& Texts() { return UndoTextsFor(PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE); }

FixedText<64> ReasonText(DWORD error) {
  const UndoTexts& texts = Texts();
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return FixedText<64>(texts.inUse);
    case kReadOnlyError:
      return FixedText<64>(texts.readOnly);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FixedText<64>(texts.diskFull);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FixedText<64>(texts.accessDenied);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FixedText<64>(texts.notFound);
  }
  // An error without its own wording gets its decimal number after the general text.
  char text[64];
  const std::string_view other(texts.otherError);
  std::memcpy(text, other.data(), other.size());
  char digits[12];
  // Digits come out last first: 1392 is stored as 2, 9, 3, 1 and copied back in reverse. The do
  // loop still gives one digit for error 0.
  int count = 0;
  do digits[count++] = static_cast<char>('0' + error % 10);
  while (error /= 10);
  std::size_t length = other.size();
  while (count) text[length++] = digits[--count];
  return FixedText<64>(std::string_view(text, length));
}

WideMessage& WideMessage::Add(std::string_view cp932) {
  const std::size_t room = sizeof text_ / sizeof text_[0] - length_;
  // The length grows only after a successful conversion; otherwise the next piece starts at the
  // same place.
  if (Cp932ToWide(cp932, text_ + length_, room)) length_ += std::wstring_view(text_ + length_).size();
  return *this;
}

WideMessage& WideMessage::AddWide(std::wstring_view wide) {
  // Strictly less keeps one place for the closing zero: with 6 places left, 5 characters fit and 6
  // do not.
  if (wide.size() < sizeof text_ / sizeof text_[0] - length_) {
    if (!wide.empty()) std::memcpy(text_ + length_, wide.data(), wide.size() * sizeof(wchar_t));
    length_ += wide.size();
    text_[length_] = 0;
  }
  return *this;
}

bool AppendWide(WidePath& path, std::wstring_view piece) {
  const std::size_t length = path.View().size();
  if (length + piece.size() >= static_cast<std::size_t>(WidePath::Size())) return false;
  if (!piece.empty()) std::memcpy(path.Data() + length, piece.data(), piece.size() * sizeof(wchar_t));
  path.Data()[length + piece.size()] = 0;
  return true;
}

bool AppendCp932(WidePath& path, std::string_view piece) {
  const WidePath wide(piece);
  return wide.Ok() && AppendWide(path, wide.View());
}

int ShowMessage(HWND owner, const WideMessage& text, const char* caption, UINT flags) {
  return MessageBoxW(owner, text.CStr(), WideText<64>(caption).CStr(), flags);
}

void AppendLogLine(const wchar_t* logPath, std::initializer_list<std::string_view> pieces) {
  // Append access alone makes each write land at the file's end. A log that cannot be opened is
  // skipped without telling the caller.
  HANDLE log = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  DWORD wrote = 0;
  for (std::string_view piece : pieces) WriteFile(log, piece.data(), static_cast<DWORD>(piece.size()), &wrote, nullptr);
  WriteFile(log, "\r\n", 2, &wrote, nullptr);
  CloseHandle(log);
}

}  // namespace applier
