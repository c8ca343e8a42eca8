// The system calls the stub makes outside KERNEL32. The stub imports only
// KERNEL32 statically: a static import of another DLL (and of what that one
// pulls in) is loaded before the stub's first instruction, from wherever the
// loader's search finds it first, the package's folder included. These are
// loaded by LoadSystemCalls from the system folder only, once the process's
// DLL search has been narrowed to it.
#pragma once

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winternl.h>

extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);  // RtlGenRandom

// One list gives both the table's fields and the names looked up, in the
// same order: DLL(file) starts a DLL, CALL(function) is one of its exports.
#define SFX_SYSTEM_CALLS(DLL, CALL)                                                                        \
  DLL(user32) CALL(MessageBoxW) CALL(CreateWindowExW) CALL(DefWindowProcW) CALL(DestroyWindow)           \
  CALL(DispatchMessageW) CALL(DrawTextW) CALL(BeginPaint) CALL(EndPaint) CALL(FillRect) CALL(GetClientRect) \
  CALL(GetSystemMetrics) CALL(InvalidateRect) CALL(PeekMessageW) CALL(RegisterClassW) CALL(SendMessageW)   \
  CALL(TranslateMessage) CALL(IsDialogMessageW) CALL(SetWindowTextW)                                       \
  DLL(gdi32) CALL(GetStockObject) CALL(SelectObject) CALL(SetBkMode)                                       \
  DLL(shell32) CALL(SHBrowseForFolderW) CALL(SHGetPathFromIDListW) CALL(ShellExecuteExW) CALL(ILFree)     \
  DLL(advapi32) CALL(OpenProcessToken) CALL(GetTokenInformation)                                           \
  CALL(SystemFunction036) CALL(GetSecurityInfo)                                                            \
  DLL(ntdll) CALL(NtCreateFile)                                                                            \
  DLL(kernel32) CALL(GetFileInformationByHandleEx) CALL(GetVolumeInformationByHandleW) CALL(GetCommandLineW) \
  DLL(ole32) CALL(CoInitializeEx)

struct SystemCalls {
#define SFX_NO_FIELD(dll)
#define SFX_FIELD(function) decltype(&::function) function;
  SFX_SYSTEM_CALLS(SFX_NO_FIELD, SFX_FIELD)
#undef SFX_NO_FIELD
#undef SFX_FIELD
};
extern SystemCalls sys;

// Narrows the DLL search to the system folder and fills sys. False when a
// DLL or a function is missing.
bool LoadSystemCalls();
