// The old-version folders dialog (旧版フォルダ, from the 編集 menu): the
// author's folders of installed old versions and the box 差分だけを入れる.
#pragma once

#include "authoring/win32/main_window_parts.h"

// Creates a new dialog owned by the main window, modeless as the other
// editors; several may be open at once, and the last OK decides.
void OpenOldVersionFoldersDialog(MainWindowParts parts);
