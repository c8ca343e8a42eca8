// TestFolder on Windows: below the temporary folder, ANSI calls throughout.
#include <windows.h>

#include "tests/support/test_folder.h"
#include "tests/support/win32/test_files.h"

TestFolder::TestFolder() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  char name[MAX_PATH];
  GetTempFileNameA(base, "tst", 0, name);  // reserves a unique name
  // Given 0 as its number, GetTempFileNameA leaves an empty file under the name, and that file
  // must go before a folder can take it.
  DeleteFileA(name);
  CreateDirectoryA(name, nullptr);
  path_ = name;
}

TestFolder::~TestFolder() { test_support::RemoveTree(path_); }

std::string TestFolder::File(std::string_view name) const { return path_ + '\\' + std::string(name); }

void TestFolder::MakeFolder(std::string_view name) const { CreateDirectoryA(File(name).c_str(), nullptr); }

void TestFolder::MakeReadOnly(std::string_view name) const {
  SetFileAttributesA(File(name).c_str(), FILE_ATTRIBUTE_READONLY);
}

char TestFolder::Separator() const { return '\\'; }

std::vector<std::string> TestFolder::Names(std::string_view inner) const {
  return test_support::FolderNames(inner.empty() ? path_ : File(inner));
}

// Opens the file here first, then moves the handle into a child process. When the open or the
// process start fails, held_ stays false, so a test should check Held() before relying on the
// lock.
FileHeldElsewhere::FileHeldElsewhere(const std::string& path, unsigned long access, unsigned long share) {
  HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // Suspended, the copy never runs its own tests; it exists only to own the handle. FALSE keeps it
  // from inheriting this process's handles.
  if (!CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &child)) {
    CloseHandle(file);
    return;
  }
  CloseHandle(child.hThread);
  process_ = child.hProcess;
  HANDLE remote = nullptr;
  // DUPLICATE_CLOSE_SOURCE closes the handle on this side, so after success only the child has the
  // file open. The value in remote means something only inside the child, and ending that process
  // closes it.
  held_ = DuplicateHandle(GetCurrentProcess(), file, child.hProcess, &remote, 0, FALSE,
                          DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE) != 0;
}

FileHeldElsewhere::~FileHeldElsewhere() {
  if (!process_) return;
  TerminateProcess(process_, 0);
  // TerminateProcess returns before the process is gone; waiting, for ten seconds at most, lets
  // its file handle close before the test goes on.
  WaitForSingleObject(process_, 10000);
  CloseHandle(process_);
}

namespace test_support {

std::intptr_t OpenNativeHandle(const std::string& path) {
  return reinterpret_cast<std::intptr_t>(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}
bool IsNativeHandleOpen(std::intptr_t native) {
  DWORD flags = 0;
  return GetHandleInformation(reinterpret_cast<HANDLE>(native), &flags) != 0;
}

}  // namespace test_support
