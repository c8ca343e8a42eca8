// The authoring tool's texts at the window boundary: code page 932 in its
// own buffers, UTF-16 in every window, converted by common/win32/wide_text.h;
// its own texts come from its string tables (resources/texts_ja.rc) as
// UTF-16, read through common/win32/string_table.h.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "common/fixed_text.h"

// A code page 932 text of any length as UTF-16 (message texts, filters with
// their inner zeros). A text cut after a lead byte loses that byte; other
// bytes that are no code page 932 give an empty text.
std::wstring WideOf(std::string_view cp932);

// Text `id` of the tool's string tables, in the user's language; with
// `inserted` in the place of its "%1".
std::wstring UiString(UINT id);
std::wstring UiString(UINT id, std::wstring_view inserted);
// A filter of the tables, each "|" made the zero between its parts.
std::wstring UiFilter(UINT id);

// MessageBoxW with code page 932 texts, or with texts of the tables.
int ShowMessage(HWND owner, std::string_view text, std::string_view caption, UINT flags);
int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags);
int ShowMessage(HWND owner, UINT textId, UINT captionId, UINT flags);

// A control's text set from code page 932 bytes.
void SetControlText(HWND dialog, int control, std::string_view text);

// A control's text as code page 932, cut to at most 255 bytes between
// characters; false (and an empty text) when it has a character code page
// 932 lacks.
bool ReadControlText(HWND dialog, int control, Text256& text);

// ReadControlText for a text the author typed: one with a character code
// page 932 lacks is refused with a message captioned by text `captionId`,
// and false, so that nothing typed is stored as some other text or lost
// without a word.
bool ReadTypedText(HWND dialog, int control, UINT captionId, Text256& text);

// Refuses files or folders whose names have a character code page 932
// lacks: the project, the package and the description could not spell
// them. `names` are the paths or names, one a line, as the system gave them.
void ShowNamesOutsideCp932(HWND owner, UINT captionId, std::wstring_view names);
