// The about box (dialog 2): name, version, credit line and bitmap 1.
#pragma once

#include <windows.h>

// The box's picture and the memory device context it is drawn from; both
// live as long as the box and are freed when it closes.
struct AboutPicture {
  HBITMAP picture = nullptr;
  HDC memory = nullptr;
  HGDIOBJ replaced = nullptr;  // what the memory context held before the picture
};

// The picture of an open about box; null for any other window.
const AboutPicture* AboutPictureOf(HWND box);
