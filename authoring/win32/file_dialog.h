// The open and save dialogs of the authoring tool, all alike.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/fixed_text.h"

enum class FileDialogKind { kOpen, kSave };

enum class FileChoice {
  kChosen,
  kCancelled,
  kTooLong,   // more than 255 bytes of code page 932: for the caller's message
  kRefused,   // a character code page 932 lacks: refused with a message already
};

// The flag OFN_HIDEREADONLY alone: no overwrite prompt, no default
// extension, no initial folder and no OFN_NOCHANGEDIR, so the chosen file's
// folder becomes current and files named without a folder land there.
// `filter` holds its inner zeros and ends in two. `chosen` starts the
// dialog's file name box and gets the path chosen; a path that names no
// file code page 932 can spell is refused with a message of `refusalCaption`.
FileChoice ChooseFile(HWND owner, FileDialogKind kind, std::string_view filter, const char* title,
                      const char* refusalCaption, Text256& chosen);
