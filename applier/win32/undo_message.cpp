#include "applier/win32/undo_message.h"

#include <cstring>

#include "applier/win32/message_box.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"
#include "common/win32/file_layer_win32.h"

namespace applier {

ReasonText FailureReason(const FileStatus& status) {
  UINT id = 0;
  switch (status.problem) {
    case FileProblem::kInUse: id = IDS_IN_USE; break;
    case FileProblem::kReadOnly: id = IDS_READ_ONLY; break;
    case FileProblem::kDiskFull: id = IDS_DISK_FULL; break;
    case FileProblem::kDenied: id = IDS_ACCESS_DENIED; break;
    case FileProblem::kNotFound: id = IDS_NOT_FOUND; break;
    default: break;
  }
  const UINT ownIds[] = {IDS_COPY_CHANGED, IDS_PATH_ELSEWHERE, IDS_DELTA_MISMATCH, IDS_NO_WHOLE_FILE};
  const std::uint32_t own = status.systemCode - kCopyChanged.systemCode;
  if (status.problem == FileProblem::kOther && own < sizeof ownIds / sizeof ownIds[0]) id = ownIds[own];
  ReasonText text;
  if (!id) {
    // The layer's one text of a system error, its lead in the user's language.
    FileStatusTextWide(status, text.Data(), ReasonText::Size(), Text(IDS_OTHER_ERROR));
    return text;
  }
  std::wstring_view words = Text(id);
  if (words.size() >= static_cast<std::size_t>(ReasonText::Size())) words = words.substr(0, ReasonText::Size() - 1);
  if (!words.empty()) std::memcpy(text.Data(), words.data(), words.size() * sizeof(wchar_t));
  return text;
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

int ShowMessage(HWND owner, const WideMessage& text, UINT caption, UINT flags) {
  return ShowBox(owner, text.CStr(), LoadUiText(GetModuleHandleW(nullptr), caption).CStr(), flags);
}

void BackupLog::Write(std::string_view cp932) {
  DWORD wrote = 0;
  if (!Open()) return;
  WriteFile(AsHandle(file_), cp932.data(), static_cast<DWORD>(cp932.size()), &wrote, nullptr);
  // Every step of the backup and the undo also goes to the run's log.
  LogPiece(cp932);
}

void BackupLog::Line(UINT label, std::string_view path, const FileStatus* failure) {
  // The labels and reasons of the tables in code page 932, as the log is.
  char bytes[2 * ReasonText::Size()];
  auto put = [&](std::wstring_view wide) {
    if (WideToCp932(wide, bytes, sizeof bytes)) Write(bytes);
  };
  put(Text(label));
  Write(path);
  if (failure && !failure->Ok()) {
    Write(" (");
    put(FailureReason(*failure).View());
    Write(")");
  }
  Write("\r\n");
}

}  // namespace applier
