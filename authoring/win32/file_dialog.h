// The open and save dialogs of the authoring tool, all alike.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "common/fixed_text.h"

// The flag OFN_HIDEREADONLY alone: no overwrite prompt, no default
// extension, no initial folder and no OFN_NOCHANGEDIR, so the chosen file's
// folder becomes current and files named without a folder land there.
inline OPENFILENAMEA FileDialogOf(HWND owner, const char* filter, Text256& file, const char* title) {
  OPENFILENAMEA dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.Data();
  dialog.nMaxFile = Text256::Size();
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_HIDEREADONLY;
  return dialog;
}
