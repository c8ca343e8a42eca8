// The command the test packages start: it records where it runs and what
// it finds there, so the test can look after the stub has removed the folder.
// SFX_RECORD names the record folder; it receives "cwd.txt" (the current
// folder), "self.txt" (this program's path), "command.txt" (its whole
// command line, as received) and a copy of every file found (copies keep
// the last-write time). SFX_SLEEP (ms) waits first, so a stub
// that did not wait would already have removed the folder. The exit code
// is SFX_EXIT. Built twice: as a GUI program and as a console one.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(value, length) : std::string();
}

bool WriteText(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == text.size();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string record = Environment("SFX_RECORD");
  if (record.empty()) return 99;
  const std::string sleep = Environment("SFX_SLEEP");
  if (!sleep.empty()) Sleep(static_cast<DWORD>(std::atoi(sleep.c_str())));

  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, folder);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (!WriteText(record + "\\cwd.txt", folder) || !WriteText(record + "\\self.txt", self) ||
      !WriteText(record + "\\command.txt", GetCommandLineA()))
    return 98;

  const std::string files = record + "\\files";
  CreateDirectoryA(files.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("*", &found);  // the current folder
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      CopyFileA(found.cFileName, (files + "\\" + found.cFileName).c_str(), FALSE);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  return std::atoi(Environment("SFX_EXIT").c_str());
}

// The console build's entry (the GUI build's start-up calls it as well).
int main() { return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL); }
