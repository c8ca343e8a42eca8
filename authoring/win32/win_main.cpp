// SetTarvelmond.exe: the authoring tool's entry point.
#include <windows.h>

#include <ole2.h>

#include "authoring/win32/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState) {
  // The run's one record, for as long as the program runs: the main window
  // holds it and hands it to every command and dialog.
  static AuthoringSession session;
  // The folder dialog and the help page's ShellExecute need COM on this
  // thread (an apartment of its own, as OleInitialize sets up).
  const HRESULT ole = OleInitialize(nullptr);
  int code = 0;
  if (RegisterMainWindowClass(instance)) {
    HWND window = CreateMainWindow(instance, session);
    // Without a window no message could ever end the loop.
    if (window) {
      ShowWindow(window, showState);
      UpdateWindow(window);
      code = RunMessageLoop(session);
    }
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return code;
}
