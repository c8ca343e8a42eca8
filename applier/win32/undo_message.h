// Texts of the backup and the undo as the user reads them: the program's
// string tables (resources/texts_ja.rc, texts_en.rc) in the user's language,
// message boxes built from those texts, code page 932 pieces and wide paths,
// the reasons of failed file operations, and the backup's log.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

#include "common/file_layer.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"

namespace applier {

// Text `id` of the program's tables, in the user's language.
inline std::wstring_view Text(UINT id) { return UiTextView(GetModuleHandleW(nullptr), id); }

// Reasons no system error names, as codes of the program's own (bit 29:
// Windows leaves those codes to programs): a copy in the backup that is
// not the one kept, a path that leads to another place than the one
// recorded, a delta that does not make the new file from the row's old
// file, or lies (delta_source.h), a pair whose new file comes only as
// deltas, none of which fits the row's file.
constexpr FileStatus kCopyChanged{FileProblem::kOther, 0x20000001};
constexpr FileStatus kElsewhere{FileProblem::kOther, 0x20000002};
constexpr FileStatus kDeltaMismatch{FileProblem::kOther, 0x20000003};
constexpr FileStatus kNoWholeFile{FileProblem::kOther, 0x20000004};

// Why a file operation failed, in the user's language: the program's words
// for a reason the user can act on (in use, read-only, disk full, denied,
// not found, and the reasons above), else the file layer's one
// system-error text (FileStatusTextWide).
using ReasonText = WideText<128>;
ReasonText FailureReason(const FileStatus& status);

// A message box text; pieces that do not fit any more are left out.
class WideMessage {
 public:
  WideMessage& Add(std::string_view cp932);
  WideMessage& AddWide(std::wstring_view wide);
  WideMessage& Say(UINT id) { return AddWide(Text(id)); }
  WideMessage& Line() { return AddWide(L"\r\n"); }
  const wchar_t* CStr() const { return text_; }

 private:
  wchar_t text_[4096] = {};
  std::size_t length_ = 0;
};

// A piece added to the end of a wide path; false when it does not fit or
// is no code page 932 text.
bool AppendWide(WidePath& path, std::wstring_view piece);
bool AppendCp932(WidePath& path, std::string_view piece);

int ShowMessage(HWND owner, const WideMessage& text, UINT caption, UINT flags);

// The backup's log, a code page 932 text of CR LF lines, kept open by its
// handle from its creation (or its check) to the end of the run: never
// opened again by its name, which another process could by then have made
// a link. Each line is written at once, so that the log says how far a run
// came even if it ends abruptly. Without a handle, lines go nowhere.
class BackupLog {
 public:
  BackupLog() = default;
  BackupLog(const BackupLog&) = delete;
  BackupLog& operator=(const BackupLog&) = delete;

  // Holds the file CreateFileW gave (closing the one held before); whether
  // there is one.
  bool Take(HANDLE file) {
    file_.Reset(reinterpret_cast<std::intptr_t>(file));
    return Open();
  }
  // The holder itself, for an open that fills it (OpenPlainFile).
  FileHandle& Handle() { return file_; }
  void Close() { file_.Reset(); }
  bool Open() const { return file_.Valid(); }
  void Write(std::string_view cp932);
  // A label of the tables, a path and, for a failure, " (reason)".
  void Line(UINT label, std::string_view path) { Line(label, path, nullptr); }
  void Line(UINT label, std::string_view path, const FileStatus& failure) { Line(label, path, &failure); }

 private:
  void Line(UINT label, std::string_view path, const FileStatus* failure);
  FileHandle file_;
};

}  // namespace applier
