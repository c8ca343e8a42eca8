// The about box, dialog 2, opened by command 52.
#include <gtest/gtest.h>

#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/about_box.h"
#include "tests/authoring_win32/dialog_fixture.h"

namespace {
// The pixels of a 64 x 64 area of a device context, as 0x00RRGGBB.
std::vector<DWORD> Pixels(HDC source, int left, int top) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = -64;  // top-down
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row takes 64 * 4 = 256 bytes with no padding, so the whole picture can be read as
  // one run of 64 * 64 DWORDs.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(source);
  HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, 64, 64, source, left, top, SRCCOPY);
  // GDI may still hold the copy in its batch; it has to be carried out before the bits are read
  // directly from memory.
  GdiFlush();
  std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + 64 * 64);
  // The pixels are copied out by now, because bits becomes invalid with the bitmap. The bitmap
  // must leave the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(copy);
  // The top byte of a 32-bit pixel carries no colour and may differ between sources, so it is
  // cleared before pictures are compared.
  for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

std::vector<DWORD> BitmapOnePixels() {
  // LR_CREATEDIBSECTION keeps the colours of the resource instead of converting them to the
  // display's format.
  HBITMAP picture = static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_ABOUT_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, picture);
  std::vector<DWORD> pixels = Pixels(memory, 0, 0);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
  return pixels;
}
}  // namespace

using AboutBoxTest = DialogFixture;

TEST_F(AboutBoxTest, BitmapOneIsAn8BitPictureOf64By64WithItsOwnPalette) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDB_ABOUT_PICTURE), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  ASSERT_NE(found, nullptr);
  // A bitmap resource has no file header and starts directly with the info header. The pointer
  // refers to the loaded module and is not freed.
  const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
  EXPECT_EQ(header->biWidth, 64);
  EXPECT_EQ(header->biHeight, 64);
  EXPECT_EQ(header->biBitCount, 8);
  EXPECT_EQ(header->biClrUsed, 256u);
  const std::vector<DWORD> pixels = BitmapOnePixels();
  const auto reds = std::count(pixels.begin(), pixels.end(), 0xDC0000u);
  EXPECT_GT(reds, 200) << "the red cross and the two red arrows";
}

TEST_F(AboutBoxTest, ShowsNameCreditAndDrawsThePictureAt50By30) {
  HWND box = OpenAboutBox();
  EXPECT_EQ(harness::DialogItemText(box, IDC_ABOUT_NAME), "SetTarvelmond Ver1.00");
  EXPECT_FALSE(harness::DialogItemText(box, IDC_ABOUT_CREDIT).empty());
  // RDW_UPDATENOW has the box painted before the call returns, so the pixels read next are the
  // finished drawing.
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HDC screen = GetDC(box);
  const std::vector<DWORD> shown = Pixels(screen, 50, 30);
  ReleaseDC(box, screen);
  EXPECT_TRUE(shown == BitmapOnePixels()) << "the 64 x 64 picture, copied unchanged";
}

TEST_F(AboutBoxTest, OkAndTheCloseBoxCloseAndFreeThePicture) {
  for (const ClosingWay& c : WaysToClose("OK", IDC_DIALOG_OK, IDC_DIALOG_OK)) {
    SCOPED_TRACE(c.what);
    HWND box = OpenAboutBox();
    const AboutPicture* picture = AboutPictureOf(box);
    ASSERT_NE(picture, nullptr);
    // The handles are copied out first, since the box's picture data cannot be relied on once it
    // has closed.
    const HBITMAP bitmap = picture->picture;
    const HDC memory = picture->memory;
    // GetObjectType gives 0 for a handle that is no longer valid. Seeing the real types now is
    // what makes the zeros after closing proof that both were freed.
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
    c.close(box);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetObjectType(memory), 0u);
  }
}

TEST_F(AboutBoxTest, EachCommandOpensAFurtherBox) {
  HWND first = OpenAboutBox();
  HWND second = OpenAboutBox();
  ASSERT_NE(first, second);
  EXPECT_EQ(GetWindow(first, GW_OWNER), window_);
  // Closing one box must release only its own picture; the second box stays visible and keeps its
  // own.
  Press(first, IDC_DIALOG_OK);
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_NE(AboutPictureOf(second), nullptr);
  EXPECT_EQ(AboutPictureOf(first), nullptr);
}
