#include "applier_test_support.h"

#include <cstdio>

#include "applier/core/applier_tables.h"
#include "applier/core/description_reader.h"
#include "common/path_text.h"
#include "tests/harness/harness.h"

using namespace applier;

namespace applier_test {

void LoadDescription(const std::string& text) {
  g_rawText.fill(0);
  g_titleBlock = TitleBlock();
  for (ExchangeItem& item : g_exchangeTable.items) {
    item.name.Clear();
    for (Text256& name : item.newNames) name.Clear();
    for (Text256& name : item.oldNames) name.Clear();
    item.pairCount = 0;
  }
  g_itemCount = 0;
  g_chosenItem = 0;
  g_applierState = kStateItemChoice;
  LoadRawText(text, g_rawText);
  ParseDescriptionText(g_rawText, g_titleBlock, g_exchangeTable);
}

void DrainQuitMessage() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

DriveFolder::DriveFolder(const std::string& parent) {
  static int counter = 0;
  for (;;) {
    path_ = JoinPath(parent, "tvmtest" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter));
    if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      path_.clear();
      break;
    }
  }
}

DriveFolder::~DriveFolder() {
  if (!path_.empty()) RemoveTree(path_);
}

void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string entry = path + "\\" + name;
      SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(entry);
      else DeleteFileA(entry.c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
}

// The folders of a path, outermost first; "d:" itself is not made.
static void MakeFoldersFor(std::string_view path) {
  const std::string_view folder = FolderOfPath(path);
  if (FolderOfPath(folder).empty()) return;
  MakeFoldersFor(folder);
  CreateDirectoryA(std::string(folder).c_str(), nullptr);
}

void WriteFileOfSize(const std::string& path, size_t size, char fill) {
  WriteText(path, std::string(size, fill));
}

void WriteText(const std::string& path, const std::string& bytes) {
  MakeFoldersFor(path);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD wrote = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(file);
}

std::string ReadText(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void SetLastWriteUtc(const std::string& path, int year, int month, int day, int hour, int minute) {
  SYSTEMTIME time = {};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  FILETIME stamp;
  SystemTimeToFileTime(&time, &stamp);
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &stamp);
  CloseHandle(file);
}

std::string TarvelmondExePath() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  // <build>\tests\applier\applier_tests.exe -> <build>\bin\Tarvelmond.exe
  for (int up = 0; up < 3; ++up) path = std::string(FolderOfPath(path));
  return path + "\\bin\\Tarvelmond.exe";
}

ApplierProcess::ApplierProcess(const std::string& exe, const std::string& folder) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = "\"" + exe + "\"";
  CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                 &process_);
}

ApplierProcess::~ApplierProcess() {
  if (!process_.hProcess) return;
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
    if (WaitForSingleObject(process_.hProcess, 50) != WAIT_TIMEOUT) return nullptr;
  }
  return nullptr;
}

std::string ApplierProcess::AnswerMessageBox(const char* caption) {
  HWND box = WaitForWindow(caption, "#32770");
  if (!box) return "<no box>";
  char text[1024] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  // Wait until that box is gone, so that the next wait does not find it again.
  for (int waited = 0; IsWindow(box) && IsWindowVisible(box) && waited < 10000; waited += 20) Sleep(20);
  return text;
}

void ApplierProcess::PostCommand(HWND window, int id) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

bool ApplierProcess::WaitUntilGone(HWND window) {
  for (int waited = 0; IsWindow(window) && waited < 60000; waited += 20) Sleep(20);
  return !IsWindow(window);
}

int ApplierProcess::WaitForExit() {
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<int>(code);
}

}  // namespace applier_test
