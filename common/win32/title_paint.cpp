#include "common/win32/title_paint.h"

void PaintPlacedTexts(HWND window, std::initializer_list<PlacedText> texts) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SetBkMode(dc, TRANSPARENT);
  for (const PlacedText& placed : texts)
    TextOutA(dc, placed.x, placed.y, placed.text.data(), static_cast<int>(placed.text.size()));
  EndPaint(window, &paint);
}
