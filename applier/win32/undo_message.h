// Texts of the backup and the undo as the user reads them: the language
// chosen as the self-extracting stub chooses it, message boxes built from
// code page 932 pieces and wide paths, the reasons of failed file
// operations, and the backup's log.
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "applier/core/undo_texts.h"
#include "common/fixed_text.h"
#include "common/win32/wide_text.h"

namespace applier {

// Japanese for a Japanese interface language, English for any other.
const UndoTexts& Texts();

// Stands for a file that is read-only where no error says so.
constexpr DWORD kReadOnlyError = ERROR_FILE_READ_ONLY;

// Why a file operation failed, from its error, in the user's language.
FixedText<64> ReasonText(DWORD error);

// A message box text; pieces that do not fit any more are left out.
class WideMessage {
 public:
  WideMessage& Add(std::string_view cp932);
  WideMessage& AddWide(std::wstring_view wide);
  WideMessage& Line() { return Add("\r\n"); }
  const wchar_t* CStr() const { return text_; }

 private:
  wchar_t text_[4096] = {};
  std::size_t length_ = 0;
};

// A piece added to the end of a wide path; false when it does not fit or
// is no code page 932 text.
bool AppendWide(WidePath& path, std::wstring_view piece);
bool AppendCp932(WidePath& path, std::string_view piece);

int ShowMessage(HWND owner, const WideMessage& text, const char* caption, UINT flags);

// Lines of the backup's log, each added to the end of its file at once, so
// that the log says how far a run came even if it ends abruptly.
void AppendLogLine(const wchar_t* logPath, std::initializer_list<std::string_view> pieces);

}  // namespace applier
