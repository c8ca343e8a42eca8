// The texts a program shows its user, kept in STRINGTABLE resources: one
// table per language, each in its own .rc file (Japanese, the program's own
// texts, and English where a program has them). A text is looked up in the
// table of the user's interface language and, where that table lacks it, in
// the Japanese one, so a program with a Japanese table only always shows it.
// The texts stay UTF-16, as the resource compiler stored them, all the way
// to the W calls.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/win32/wide_text.h"

// The language of the tables a user reads: Japanese for a user whose
// interface language (GetUserDefaultUILanguage) is Japanese, English (US)
// for every other.
LANGID UiLanguage();

// Text `id` of the module's tables in `language` (then Japanese), pointing
// into the module's resources (which live as long as the module): not
// zero-terminated. Empty when no table holds it.
std::wstring_view UiTextView(HINSTANCE module, UINT id, LANGID language);
inline std::wstring_view UiTextView(HINSTANCE module, UINT id) { return UiTextView(module, id, UiLanguage()); }

// The same text, zero-terminated for the calls that need it (SetWindowTextW,
// MessageBoxW...); cut at UiText's capacity.
using UiText = WideText<512>;
UiText LoadUiText(HINSTANCE module, UINT id);

// A dialog's texts from the tables, set at its WM_INITDIALOG so that its
// template holds the layout only: its caption is text `first`, the text of
// control 100 + n is text first + n (n from 1 to `controls`). A control
// without a text keeps the template's.
void ShowDialogTexts(HWND dialog, UINT first, int controls);
