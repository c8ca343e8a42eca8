// Texts drawn straight onto a window's face at pixel places, on a clear
// background: the package's title texts and the search notice's folder,
// code page 932 texts of at most 255 bytes drawn through the wide call.
// Called for WM_PAINT; it begins and ends the paint.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string_view>

struct PlacedText {
  std::string_view text;
  int x, y;  // pixels of the client area: they do not scale with the dialog's font
};

void PaintPlacedTexts(HWND window, std::initializer_list<PlacedText> texts);
