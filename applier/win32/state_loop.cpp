// Start to end of the applier: one dialog at a time, chosen by the state.
#include "applier/win32/state_loop.h"

#include "applier/core/description_reader.h"
#include "applier/win32/description_file.h"
#include "applier/win32/item_choice_dialog.h"
#include "applier/win32/cut_transfer.h"
#include "applier/win32/journal.h"
#include "applier/win32/message_box.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/run_log.h"
#include "applier/win32/silent_run.h"
#include "applier/win32/transfer.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/wide_text.h"

namespace applier {

void ReadStartFolder(ApplierSession& session) {
  wchar_t* const wide = session.startPath;
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, wide);
  if (length == 0 || length >= MAX_PATH) wide[0] = 0;
  // No 8.3 form: where the code page has no form of it, the search simply
  // has no start folder to leave out (it never enters such a folder).
  StoreWide(std::wstring_view(wide), session.startFolder);
}

void RunDialog(ApplierSession& session, int resource, DLGPROC procedure, int width) {
  const std::int32_t state = session.applierState;
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), nullptr, procedure,
                                   reinterpret_cast<LPARAM>(&session));
  if (!dialog && session.applierState == state) {
    // Without its dialog the state would never change: end instead of looping.
    session.applierState = kStateFinish;
    return;
  }
  // A dialog that left while it was made (a search the user stopped) has
  // posted its quit already: the loop below ends at once.
  if (dialog && IsWindow(dialog))
    SetWindowPos(dialog, HWND_TOPMOST, (session.screenWidth - width) / 2, (session.screenHeight - 300) / 2, width,
                 300, SWP_NOSIZE);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void RunApplierSession(ApplierSession& session) {
  ReadStartFolder(session);
  ReadDescriptionBytes(session.rawText);
  ParseDescriptionText(session.rawText, session.titleBlock, session.exchangeTable);
  if (session.rawText[0] == 0) {
    // (元に戻す.exe in its backup folder never comes here: see main.cpp.)
    Run().exitCode = kExitFailed;
    ShowTextBox(nullptr, IDS_NO_DESCRIPTION, IDS_PROGRAM_CAPTION, MB_OK);
    return;
  }
  // A transfer of this package cut short is put back before anything else.
  FinishCutTransfers(PackageIdOf(session.rawText.data()));
  if (Silent()) {
    RunSilentSession(session);
    return RemoveExtractedFiles(session);
  }
  HDC screen = GetDC(nullptr);
  session.screenWidth = GetDeviceCaps(screen, HORZRES);
  session.screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);

  session.applierState = kStateItemChoice;
  do {
    if (session.applierState == kStateItemChoice) RunDialog(session, IDD_ITEM_CHOICE, ItemChoiceDialogProc, 350);
    if (session.applierState == kStateResults) RunDialog(session, IDD_RESULTS, ResultsDialogProc, 800);
  } while (session.applierState != kStateFinish);
  RemoveExtractedFiles(session);
}

void RunApplier() {
  // Zero at start like every table of the program, and too large for a stack.
  static ApplierSession session;
  RunApplierSession(session);
}

}  // namespace applier
