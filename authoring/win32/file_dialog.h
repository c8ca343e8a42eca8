// The open and save dialogs of the authoring tool, all alike, and its folder
// browser.
#pragma once

#include <windows.h>

#include <string>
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
// The filter, the title and the refusal's caption are texts of the tables
// (a filter's "|" the zeros between its parts). `chosen` starts the
// dialog's file name box and gets the path chosen; a path that names no
// file code page 932 can spell is refused with a message.
FileChoice ChooseFile(HWND owner, FileDialogKind kind, UINT filterId, UINT titleId, UINT refusalCaptionId,
                      Text256& chosen);

// The folder browser (SHBrowseForFolderW, file-system folders only), its
// instruction text `titleId` of the tables, opened with `initial` selected.
// kDisabled: `owner` owns it and is disabled while it is open; kUsable: it
// has no owner, and every window stays usable. `owner` owns the messages.
// `chosen` gets the folder as code page 932, of any length (the caller
// decides what fits); one that code page 932 cannot spell is refused with
// a message captioned by text `refusalCaptionId`.
enum class BrowserOwner { kDisabled, kUsable };
FileChoice ChooseFolder(HWND owner, BrowserOwner ownership, UINT titleId, UINT refusalCaptionId, std::string_view initial, std::string& chosen);

// The folder dialog's callback: selects the folder passed as its data (a
// wide path).
int CALLBACK SelectInitialFolder(HWND dialog, UINT message, LPARAM lParam, LPARAM data);
