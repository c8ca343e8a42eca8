// The help command: the HTML page beside the program, in the browser.
#pragma once

#include <windows.h>

constexpr const char* kHelpPageName = "SetTarvelmond.html";

void OpenHelpPage(HWND owner);
