#include "common/win32/title_paint.h"

#include "common/fixed_text.h"
#include "common/win32/wide_text.h"

void PaintPlacedTexts(HWND window, std::initializer_list<PlacedText> texts) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SetBkMode(dc, TRANSPARENT);
  for (const PlacedText& placed : texts) {
    // The texts are code page 932 of at most 255 bytes, whatever the system's code page.
    const WideText<Text256::Size()> wide(placed.text);
    TextOutW(dc, placed.x, placed.y, wide.CStr(), static_cast<int>(wide.View().size()));
  }
  EndPaint(window, &paint);
}
