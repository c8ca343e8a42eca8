// The stub with a package of many empty entries, as a user starts it: how
// long until its progress window is up, and until it is done (every entry
// checked in each pass, written, removed again).
//
//   stub_bench.exe BIN_FOLDER [ENTRIES] [LIMIT_SECONDS]   (100000 entries, 1200 s)
//
// BIN_FOLDER holds sfxstub.exe. The package's command is this program
// itself, which the stub starts with the stub's own arguments ("/child"):
// it then ends at once.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "archiver/core/package_image.h"
#include "archiver/lzh/archive.h"
#include "tests/bench/bench_files.h"
#include "tests/harness/harness.h"

namespace {

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  return bench::ReadText(path, bytes) ? bytes : std::string();
}

bool Append(lzh::MemorySink& archive, const std::string& name, const std::string& bytes) {
  lzh::NewEntry added;
  added.name = name;
  added.size = bytes.size();
  added.creationTime = added.lastWriteTime = added.lastAccessTime = 133594300895000000ull;
  lzh::MemorySource data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::string error;
  return lzh::WriteEntry(added, data, archive, nullptr, nullptr, error) == lzh::ArchiveStatus::kOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "/child") return 0;
  if (argc < 2) {
    std::fprintf(stderr, "usage: stub_bench.exe BIN_FOLDER [ENTRIES] [LIMIT_SECONDS]\n");
    return 2;
  }
  const int entries = argc > 2 ? std::atoi(argv[2]) : 100000;
  const DWORD limit = 1000u * static_cast<DWORD>(argc > 3 ? std::atoi(argv[3]) : 1200);
  const std::string stub = ReadAll(std::string(argv[1]) + "\\sfxstub.exe");
  char self[MAX_PATH] = {}, temp[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  GetTempPathA(MAX_PATH, temp);
  if (stub.empty()) {
    std::fprintf(stderr, "no sfxstub.exe in %s\n", argv[1]);
    return 1;
  }

  lzh::MemorySink archive;
  bool ok = Append(archive, "bench.exe", ReadAll(self));
  char name[32];
  for (int i = 0; ok && i < entries; ++i) {
    std::snprintf(name, sizeof name, "e%06d.txt", i);
    ok = Append(archive, name, "");
  }
  ok = ok && Append(archive, "$", std::string("$Command=bench.exe\r\n$WindowTitle=bench\r\n$InstallDir=") + temp +
                                       "\r\n$Flag=31\r\n");
  lzh::WriteEndMark(archive);
  lzh::MemorySource source(archive.bytes.data(), archive.bytes.size());
  lzh::MemorySink package;
  ok = ok && WritePackageImage(reinterpret_cast<const std::uint8_t*>(stub.data()), stub.size(), source, package) ==
                 PackageImageStatus::kOk;
  const std::string path = std::string(temp) + "stub_bench_package.exe";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD wrote = 0;
  ok = ok && file != INVALID_HANDLE_VALUE &&
       WriteFile(file, package.bytes.data(), static_cast<DWORD>(package.bytes.size()), &wrote, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) {
    std::fprintf(stderr, "the package could not be made\n");
    return 1;
  }

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + path + "\" /child";
  const DWORD start = GetTickCount();
  if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, temp, &startup, &process)) {
    std::fprintf(stderr, "the package could not be started\n");
    return 1;
  }
  DWORD window = 0;
  while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT && GetTickCount() - start < limit) {
    if (!window && harness::FindWindowOfProcess(process.dwProcessId, "SfxBar", nullptr)) window = GetTickCount() - start;
  }
  const DWORD ended = GetTickCount() - start;
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 99);
  std::printf("stub_%d_empty_entries_window=%.2f s", entries, window / 1000.0);
  if (exitCode == STILL_ACTIVE)
    std::printf(" done=not within %lu s\n", static_cast<unsigned long>(limit / 1000));
  else
    std::printf(" done=%.2f s (exit %lu)\n", ended / 1000.0, static_cast<unsigned long>(exitCode));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  DeleteFileA(path.c_str());
  return 0;
}
