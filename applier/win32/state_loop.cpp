// Start to end of the applier: one dialog at a time, chosen by the state.
#include "applier/core/applier_tables.h"
#include "applier/core/description_reader.h"
#include "applier/win32/dialogs.h"
#include "applier/resources/resource_ids.h"

namespace applier {

int g_screenWidth = 0;
int g_screenHeight = 0;

void RunDialog(int resource, DLGPROC procedure, int width) {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), nullptr, procedure, 0);
  if (!dialog) {
    // Without its dialog the state would never change: end instead of looping.
    g_applierState = kStateFinish;
    return;
  }
  SetWindowPos(dialog, HWND_TOPMOST, (g_screenWidth - width) / 2, (g_screenHeight - 300) / 2, width, 300,
               SWP_NOSIZE);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void RunApplier() {
  GetCurrentDirectoryA(g_startFolder.Size(), g_startFolder.Data());
  g_startFolder.Terminate();
  ReadDescriptionFile();
  if (g_rawText[0] == 0) {
    MessageBoxA(nullptr, "設定ファイルがありませんでの終了します。", "Tarvelmond", MB_OK);
    return;
  }
  HDC screen = GetDC(nullptr);
  g_screenWidth = GetDeviceCaps(screen, HORZRES);
  g_screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);

  g_applierState = kStateItemChoice;
  do {
    if (g_applierState == kStateItemChoice) RunDialog(IDD_ITEM_CHOICE, ItemChoiceDialogProc, 350);
    if (g_applierState == kStateResults) RunDialog(IDD_RESULTS, ResultsDialogProc, 800);
  } while (g_applierState != kStateFinish);
  RemoveExtractedFiles();
}

}  // namespace applier
