#include "applier_test_support.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>

#include "applier/core/description_reader.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/results_dialog.h"
#include "common/path_text.h"
#include "tests/harness/harness.h"

using namespace applier;

namespace applier_test {

std::unique_ptr<ApplierSession> MakeSession(const std::string& description, const std::string& startFolder) {
  auto session = std::make_unique<ApplierSession>();
  session->applierState = kStateItemChoice;
  session->startFolder.Store(startFolder);
  MultiByteToWideChar(932, 0, startFolder.c_str(), -1, session->startPath, MAX_PATH);
  LoadRawText(description, session->rawText);
  ParseDescriptionText(session->rawText, session->titleBlock, session->exchangeTable);
  return session;
}

// The dialog procedure receives the session's address with WM_INITDIALOG, so the session must
// outlive the window. The dialog is modeless: this returns at once and runs no message loop.
HWND OpenDialog(int resource, DLGPROC procedure, ApplierSession& session) {
  // Wide, as the program makes it: an ANSI dialog would take its texts and
  // its font's face name through the system's code page.
  return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), nullptr, procedure,
                            reinterpret_cast<LPARAM>(&session));
}

// A WM_QUIT left in the thread's queue would end the message loop of a later test. The filter
// leaves other posted messages in place.
void DrainQuitMessage() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// The process id keeps test programs running side by side apart; within one process the same stem
// gives the same name.
std::string Unique(const std::string& stem) {
  return "tvm_" + stem + "_" + std::to_string(GetCurrentProcessId()) + ".dll";
}

// The test may have closed the dialog already. The queue is drained last, since destroying the
// window can itself post a quit.
void ResultsDialogTest::TearDown() {
  if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
  DrainQuitMessage();
}

void ResultsDialogTest::Load(const std::string& description) {
  session_ = MakeSession(description, start_.Path());
}

// Needs Load first, as it dereferences the session. A failed assertion leaves only this function,
// not the calling test.
void ResultsDialogTest::Open() {
  dialog_ = OpenDialog(IDD_RESULTS, ResultsDialogProc, *session_);
  ASSERT_TRUE(dialog_);
}

std::string HostPathOf(const std::string& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName =
      reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  wchar_t wide[MAX_PATH] = {};
  if (!unixName || !MultiByteToWideChar(932, 0, path.c_str(), -1, wide, MAX_PATH)) return "";
  char* name = unixName(wide);
  if (!name) return "";
  std::string host(name);
  HeapFree(GetProcessHeap(), 0, name);
  return host;
}

bool RunOnHost(const std::string& script) {
  // "\\?\unix\" names a host path, and Wine starts a host program as
  // itself, but hands back no handle to wait on: the shell leaves its exit
  // status in a file this side waits for.
  static int runs = 0;
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string marker =
      std::string(folder) + "tvm_host_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++runs) + ".txt";
  DeleteFileA(marker.c_str());
  const std::string line = "\\\\?\\unix\\bin\\sh -c \"" + script + "; echo $? > " + HostPathOf(marker) + "\"";
  wchar_t wideLine[4096] = {};
  MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wideLine, 4096);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"\\\\?\\unix\\bin\\sh", wideLine, nullptr, nullptr, FALSE, 0, nullptr, L"c:\\", &startup,
                      &process))
    return false;
  std::string status;
  for (int waited = 0; waited < 10000 && status.find('\n') == std::string::npos; waited += 20) {
    Sleep(20);
    status = ReadText(marker);
    if (status == "<missing>") status.clear();
  }
  DeleteFileA(marker.c_str());
  if (status != "0\n") fprintf(stderr, "RunOnHost: %s: %s\n", script.c_str(), status.c_str());
  return status == "0\n";
}

std::string TarvelmondExePath() { return JoinPath(BinFolder(), "Tarvelmond.exe"); }

// An empty description leaves out Tarvelmond.txt. Each new file holds "new " and its own name, so
// a test can tell by content which file ended up where.
void ExtractPackage(const std::string& folder, const std::string& description,
                    const std::vector<std::string>& newFiles) {
  ASSERT_TRUE(CopyFileA(TarvelmondExePath().c_str(), (folder + "\\Tarvelmond.exe").c_str(), FALSE))
      << TarvelmondExePath();
  if (!description.empty()) WriteText(folder + "\\Tarvelmond.txt", description);
  for (const auto& name : newFiles) WriteText(folder + "\\" + name, "new " + name);
}

std::string BackupRoot() {
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::string(folder) + "\\Tarvelmond\\バックアップ";
}

namespace {

std::string Recode(const std::string& text, UINT from, UINT to) {
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  std::string out(wide.size() * 3 + 1, '\0');
  out.resize(WideCharToMultiByte(to, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                 static_cast<int>(out.size()), nullptr, nullptr));
  return out;
}

}  // namespace

std::string Utf8Of(const std::string& cp932) { return Recode(cp932, 932, CP_UTF8); }
std::string Cp932Of(const std::string& utf8) { return Recode(utf8, CP_UTF8, 932); }

// Takes the folder names listed before the run, because the backup root belongs to the user and
// may hold older backups. Gives "" unless exactly one folder is new.
std::string NewBackupFolder(const std::vector<std::string>& before) {
  std::string found;
  int count = 0;
  // The comma keeps the count under the same condition as the assignment.
  for (const std::string& name : FolderNames(BackupRoot()))
    if (std::find(before.begin(), before.end(), name) == before.end()) found = BackupRoot() + "\\" + name, ++count;
  return count == 1 ? found : "";
}

std::string LineOf(const std::string& text, int n) {
  std::size_t start = 0;
  for (int line = 0; line < n; ++line) {
    start = text.find("\r\n", start);
    if (start == std::string::npos) return "";
    start += 2;
  }
  return text.substr(start, text.find("\r\n", start) - start);
}

ApplierProcess::ApplierProcess(const std::string& exe, const std::string& folder) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Quoted because the path may contain spaces, and held in a string because CreateProcess wants a
  // writable buffer.
  std::string commandLine = "\"" + exe + "\"";
  CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                 &process_);
}

ApplierProcess::~ApplierProcess() {
  if (!process_.hProcess) return;
  // Still running here means the test gave up early; ending the program keeps it from outliving
  // the test.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}


HWND ApplierProcess::WaitForWindow(const char* caption, const char* className) {
  if (!process_.hProcess) return nullptr;
  for (int waited = 0; waited < 60000; waited += 50) {
    if (HWND found = harness::FindWindowOfProcess(process_.dwProcessId, className, caption)) {
      // Let the window finish its start before it is driven.
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
      return found;
    }
    // Serves as the pause between looks, and ends the wait at once if the program exits. 60000 /
    // 50 gives up to 1200 looks.
    if (WaitForSingleObject(process_.hProcess, 50) != WAIT_TIMEOUT) return nullptr;
  }
  return nullptr;
}

std::string ApplierProcess::AnswerMessageBox(const char* caption, int button) {
  HWND box = WaitForWindow(caption, "#32770");
  if (!box) return "<no box>";
  // Read before the button is pressed, since the answer closes the box.
  char text[1024] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  // Wait until that box is gone, so that the next wait does not find it again.
  for (int waited = 0; IsWindow(box) && IsWindowVisible(box) && waited < 10000; waited += 20) Sleep(20);
  return text;
}

// Posted, not sent: a sent command would block the test until the handler returns, for instance
// while it shows a message box the test has yet to answer.
void ApplierProcess::PostCommand(HWND window, int id) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

bool ApplierProcess::WaitUntilGone(HWND window) {
  for (int waited = 0; IsWindow(window) && waited < 60000; waited += 20) Sleep(20);
  return !IsWindow(window);
}

// Gives -1 both when the program never started and when it is still running after a minute.
int ApplierProcess::WaitForExit() {
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<int>(code);
}

}  // namespace applier_test
