#include "applier/win32/undo_message.h"

#include <cstring>

#include "applier/win32/message_box.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"

namespace applier {

ReasonText ReasonOf(DWORD error) {
  UINT id = IDS_OTHER_ERROR;
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      id = IDS_IN_USE;
      break;
    case kReadOnlyError:
      id = IDS_READ_ONLY;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      id = IDS_DISK_FULL;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      id = IDS_ACCESS_DENIED;
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      id = IDS_NOT_FOUND;
      break;
    case kCopyChangedError:
      id = IDS_COPY_CHANGED;
      break;
    case kElsewhereError:
      id = IDS_PATH_ELSEWHERE;
      break;
    case kDeltaMismatchError:
      id = IDS_DELTA_MISMATCH;
      break;
    case kNoWholeFileError:
      id = IDS_NO_WHOLE_FILE;
      break;
  }
  ReasonText text;
  std::wstring_view words = Text(id);
  if (words.size() > 40) words = std::wstring_view(words.data(), 40);
  if (!words.empty()) std::memcpy(text.Data(), words.data(), words.size() * sizeof(wchar_t));
  if (id == IDS_OTHER_ERROR) {
    wchar_t digits[12];
    int count = 0;
    do digits[count++] = static_cast<wchar_t>(L'0' + error % 10);
    while (error /= 10);
    std::size_t length = words.size();
    while (count) text.Data()[length++] = digits[--count];
  }
  return text;
}

WideMessage& WideMessage::Add(std::string_view cp932) {
  const std::size_t room = sizeof text_ / sizeof text_[0] - length_;
  if (Cp932ToWide(cp932, text_ + length_, room)) length_ += std::wstring_view(text_ + length_).size();
  return *this;
}

WideMessage& WideMessage::AddWide(std::wstring_view wide) {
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

int ShowMessage(HWND owner, const WideMessage& text, UINT caption, UINT flags) {
  return ShowBox(owner, text.CStr(), LoadUiText(GetModuleHandleW(nullptr), caption).CStr(), flags);
}

void BackupLog::Close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void BackupLog::Write(std::string_view cp932) {
  DWORD wrote = 0;
  if (!Open()) return;
  WriteFile(file_, cp932.data(), static_cast<DWORD>(cp932.size()), &wrote, nullptr);
  // Every step of the backup and the undo also goes to the run's log.
  LogPiece(cp932);
}

void BackupLog::Line(UINT label, std::string_view path, DWORD error) {
  // The labels and reasons of the tables in code page 932, as the log is.
  char bytes[160];
  auto put = [&](std::wstring_view wide) {
    if (WideToCp932(wide, bytes, sizeof bytes)) Write(bytes);
  };
  put(Text(label));
  Write(path);
  if (error) {
    Write(" (");
    put(ReasonOf(error).View());
    Write(")");
  }
  Write("\r\n");
}

}  // namespace applier
