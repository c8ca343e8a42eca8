// The open and save dialogs of the authoring tool, all alike.
#pragma once

#include <windows.h>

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
// The filter, the title and the refusal's caption are texts of the tables
// (a filter's "|" the zeros between its parts). `chosen` starts the
// dialog's file name box and gets the path chosen; a path that names no
// file code page 932 can spell is refused with a message.
FileChoice ChooseFile(HWND owner, FileDialogKind kind, UINT filterId, UINT titleId, UINT refusalCaptionId,
                      Text256& chosen);
