#include "authoring/win32/modeless_dialogs.h"

#include <algorithm>

void ModelessDialogs::Register(HWND dialog) { open_.push_back(dialog); }

void ModelessDialogs::Unregister(HWND dialog) { open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end()); }

bool ModelessDialogs::Route(MSG& message) const {
  for (HWND dialog : open_)
    if (IsDialogMessageW(dialog, &message)) return true;
  return false;
}
