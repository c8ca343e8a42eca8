// SetTarvelmond.exe: the authoring tool's entry point.
#include <windows.h>

#include "authoring/win32/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState) {
  if (!RegisterMainWindowClass(instance)) return 0;
  HWND window = CreateMainWindow(instance);
  // Without a window no message could ever end the loop.
  if (!window) return 0;
  ShowWindow(window, showState);
  UpdateWindow(window);
  return RunMessageLoop();
}
