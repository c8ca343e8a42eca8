// The file exchange editor: the pairs of one exchange item.
#pragma once

#include <windows.h>

#include "authoring/core/item_store.h"
#include "authoring/win32/main_window_parts.h"

// Opens a further editor, owned by the item editor, on the pairs that the
// row's owner holds; its OK stores them wherever that name then stands. The
// main window's file list offers the new names.
void OpenPairEditor(HWND itemEditor, const PairOwnerRef& pairOwner, MainWindowParts parts);
