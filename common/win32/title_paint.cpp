#include "common/win32/title_paint.h"

#include "common/fixed_text.h"
#include "common/win32/wide_text.h"

namespace {

// A face's texts are drawn in the window's default font, the system's. Under
// another code page than 932 that font has no Japanese glyphs (boxes in
// place of the title), so the texts then take a font of the same size in
// the Japanese character set; under 932 nothing changes.
HFONT JapaneseFontLike(HDC dc) {
  if (GetACP() == kDataCodePage) return nullptr;
  LOGFONTW font{};
  if (!GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font)) return nullptr;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfFaceName[0] = 0;  // the font mapper picks a face with those glyphs
  return CreateFontIndirectW(&font);
}

}  // namespace

void PaintPlacedTexts(HWND window, std::initializer_list<PlacedText> texts) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SetBkMode(dc, TRANSPARENT);
  HFONT japanese = JapaneseFontLike(dc);
  HGDIOBJ previous = japanese ? SelectObject(dc, japanese) : nullptr;
  for (const PlacedText& placed : texts) {
    // The texts are code page 932 of at most 255 bytes, whatever the system's code page.
    const WideText<Text256::Size()> wide(placed.text);
    TextOutW(dc, placed.x, placed.y, wide.CStr(), static_cast<int>(wide.View().size()));
  }
  if (japanese) {
    SelectObject(dc, previous);
    DeleteObject(japanese);
  }
  EndPaint(window, &paint);
}
