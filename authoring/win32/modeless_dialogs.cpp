/*
 * Keeps one list of open modeless dialogs and offers each message to them in the order they were
 * registered, until one takes it.
 */
#include "authoring/win32/modeless_dialogs.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<HWND>& OpenDialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}
}  // namespace

void RegisterModelessDialog(HWND dialog) { OpenDialogs().push_back(dialog); }

void UnregisterModelessDialog(HWND dialog) {
  std::vector<HWND>& dialogs = OpenDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

bool RouteToModelessDialog(MSG& message) {
  // The walk ends at the first hit, since handling a message can destroy a dialog and so erase it
  // from this vector.
  for (HWND dialog : OpenDialogs())
    if (IsDialogMessageW(dialog, &message)) return true;
  return false;
}
