// What the dialogs draw straight onto their face: the title texts of the
// item choice, the title of the results dialog and the search text of the
// notice, each at its fixed pixel place of the client area with the paint
// context's own font. Each face is compared pixel for pixel with its empty
// face on which the same texts were drawn at the expected places.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "applier/win32/item_choice_dialog.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/search_notice.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"

using namespace applier;
using namespace applier_test;

namespace {

struct PlacedText {
  std::string text;
  int x, y;
};

// The client area as a 32-bit top-down bitmap, selected into its own DC.
class FaceImage {
 public:
  explicit FaceImage(HWND window) {
    GetClientRect(window, &area_);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = area_.right;
    info.bmiHeader.biHeight = -area_.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC client = GetDC(window);
    memory_ = CreateCompatibleDC(client);
    bitmap_ = CreateDIBSection(client, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(memory_, bitmap_);
    BitBlt(memory_, 0, 0, area_.right, area_.bottom, client, 0, 0, SRCCOPY);
    GdiFlush();
    ReleaseDC(window, client);
  }
  ~FaceImage() {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
  }
  FaceImage(const FaceImage&) = delete;
  FaceImage& operator=(const FaceImage&) = delete;

  // Drawn as the dialogs draw them: transparent, no font selected.
  void Draw(const std::vector<PlacedText>& texts) {
    SetBkMode(memory_, TRANSPARENT);
    for (const PlacedText& text : texts)
      TextOutA(memory_, text.x, text.y, text.text.c_str(), static_cast<int>(text.text.size()));
    GdiFlush();
  }
  int Width() const { return area_.right; }
  int Height() const { return area_.bottom; }
  // Pixels that differ from the other image's.
  int Differences(const FaceImage& other) const {
    if (Width() != other.Width() || Height() != other.Height() || !bits_ || !other.bits_) return -1;
    const auto* a = static_cast<const std::uint32_t*>(bits_);
    const auto* b = static_cast<const std::uint32_t*>(other.bits_);
    int count = 0;
    for (int i = 0, n = Width() * Height(); i < n; ++i) count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return count;
  }

 private:
  RECT area_ = {};
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

BOOL CALLBACK HideChild(HWND child, LPARAM) {
  ShowWindow(child, SW_HIDE);
  return TRUE;
}

// Only the face: the controls are hidden, the dialog is repainted now.
void ShowFaceOnly(HWND dialog) {
  EnumChildWindows(dialog, HideChild, 0);
  SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The face painted with the texts set in the session, against the face
// painted without them with the texts drawn onto it at the expected places.
void ExpectFace(int resource, DLGPROC procedure, ApplierSession& session,
                const std::function<void(ApplierSession& session)>& setTexts, const std::vector<PlacedText>& expected) {
  HWND dialog = OpenDialog(resource, procedure, session);
  ASSERT_TRUE(dialog);
  ShowFaceOnly(dialog);
  FaceImage empty(dialog);
  FaceImage wanted(dialog);
  wanted.Draw(expected);
  setTexts(session);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  FaceImage painted(dialog);
  DestroyWindow(dialog);
  DrainQuitMessage();
  ASSERT_GT(painted.Width(), 0);
  ASSERT_GT(wanted.Differences(empty), 0) << "the texts must show on the face";
  EXPECT_EQ(painted.Differences(wanted), 0) << resource;
}

}  // namespace

TEST(FacePaint, ItemChoiceDrawsTheTitleAndLeavesTheOtherTextsToTheirLabels) {
  ExpectFace(IDD_ITEM_CHOICE, ItemChoiceDialogProc,
             *MakeSession("CM1=First comment\r\nCM2=Second comment\r\nCRA=Creator line\r\nNAM=Item\r\nNEND\r\n"),
             [](ApplierSession& session) { session.titleBlock.title.Store("Title of the package"); },
             {{"Title of the package", 3, 4}});
}

TEST(FacePaint, ResultsDialogDrawsTheTitleOnly) {
  ExpectFace(IDD_RESULTS, ResultsDialogProc, *MakeSession("NAM=Item\r\nNEND\r\n"),
             [](ApplierSession& session) {
               session.titleBlock.title.Store("Title of the package");
               session.titleBlock.comment1.Store("First comment");
               session.titleBlock.creator.Store("Creator line");
             },
             {{"Title of the package", 3, 4}});
}

TEST(FacePaint, SearchNoticeDrawsTheOldNameAndTheFolderBelowItsLabels) {
  ExpectFace(IDD_SEARCH_NOTICE, SearchNoticeProc, *MakeSession(""),
             [](ApplierSession& session) {
               session.searchText.Store("target.dll");
               session.searchFolder.Store("d:\\表\\");
             },
             {{"target.dll", 5, 50}, {"d:\\表\\", 5, 66}});
}
