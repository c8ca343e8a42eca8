// The about box: name, version, credit line and the program's picture.
#pragma once

#include <windows.h>

#include "authoring/win32/main_window_parts.h"

// Creates a new box owned by the main window; each command opens a further one.
void OpenAboutBox(MainWindowParts parts);

// The box's picture and the memory device context it is drawn from; both
// live as long as the box and are freed when it closes.
struct AboutPicture {
  HBITMAP picture = nullptr;
  HDC memory = nullptr;
  HGDIOBJ replaced = nullptr;  // what the memory context held before the picture
};

// The picture of an open about box; null for any other window.
const AboutPicture* AboutPictureOf(HWND box);
