// UNLHA32.DLL as the window tests load it: it records every call and answers
// with the result the test queued, writing a report like the real library.
// Its files follow the library's naming rule, as text: an add appends the
// file's bare name as one line to the archive (whether the file is there or
// not), a convert writes "sfx" and the archive's lines to the executable; a
// failed call writes nothing. The test reaches its controls through
// GetProcAddress.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/core/archive_name.h"

namespace {
struct Call {
  HWND window;
  std::string commandLine;
  DWORD outputSize;
  long long archiveBefore;  // an add's archive: its size before the call, -1 when not there
};
std::vector<Call> g_calls;
int g_failAt = -1;
int g_failResult = 0;
std::string g_failReport;

// The quoted texts of a command line, in order.
std::vector<std::string> QuotedTexts(const std::string& line) {
  std::vector<std::string> texts;
  for (std::size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open)) {
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) break;
    texts.push_back(line.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return texts;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    std::fclose(file);
  }
  return bytes;
}

bool WriteAll(const std::string& path, const std::string& bytes, const char* mode) {
  FILE* file = std::fopen(path.c_str(), mode);
  if (!file) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && wrote;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long ArchiveSizeBefore(const std::string& line) {
  const std::vector<std::string> texts = QuotedTexts(line);
  if (line.rfind("a ", 0) != 0 || texts.size() != 2) return -1;
  const std::string archive = ArchiveNameOfStem(texts[0]);
  return IsFile(archive) ? static_cast<long long>(ReadAll(archive).size()) : -1;
}

// What the library would make of the line; the library's result code (and a
// report) when the files are not there or cannot be written, else 0.
int MakeFiles(const std::string& line, std::string& report) {
  const std::vector<std::string> texts = QuotedTexts(line);
  if (line.rfind("a ", 0) == 0 && texts.size() == 2) {
    const std::string archive = ArchiveNameOfStem(texts[0]);
    if (archive.empty()) {
      report = "エラー 1: no archive name";
      return 1;
    }
    if (!WriteAll(archive, std::string(EntryNameOfFile(texts[1])) + "\n", "ab")) {
      report = "エラー 4: not writable: " + archive;
      return 4;
    }
    return 0;
  }
  if (line.rfind("s ", 0) == 0 && texts.size() == 1) {
    const std::string archive = IsFile(texts[0]) ? texts[0] : ArchiveNameOfStem(texts[0]);
    if (archive.empty() || !IsFile(archive)) {
      report = "エラー 2: no archive: " + texts[0];
      return 2;
    }
    const std::string executable = ExecutableNameOfArchive(archive);
    if (!WriteAll(executable, "sfx\n" + ReadAll(archive), "wb")) {
      report = "エラー 4: not writable: " + executable;
      return 4;
    }
    return 0;
  }
  report = "エラー 1: bad command";
  return 1;
}
}  // namespace

extern "C" {

int WINAPI Unlha(HWND window, LPCSTR commandLine, LPSTR output, DWORD outputSize) {
  const int index = static_cast<int>(g_calls.size());
  const std::string line = commandLine ? commandLine : "<null>";
  g_calls.push_back({window, line, outputSize, ArchiveSizeBefore(line)});
  bool fails = index == g_failAt;
  int result = fails ? g_failResult : 0;
  std::string report = fails ? g_failReport : "ok: " + g_calls.back().commandLine;
  if (!fails) {
    result = MakeFiles(g_calls.back().commandLine, report);
    fails = result != 0;
  }
  if (output && outputSize > 0) {
    // The whole buffer is written, so a size larger than the buffer shows.
    std::memset(output, 0, outputSize);
    std::memcpy(output, report.data(), report.size() < outputSize ? report.size() : outputSize - 1);
  }
  return fails ? result : 0;
}

void WINAPI FakeUnlhaReset() {
  g_calls.clear();
  g_failAt = -1;
}

// The call of that index (0 first) returns result after writing report.
void WINAPI FakeUnlhaFailAt(int index, int result, LPCSTR report) {
  g_failAt = index;
  g_failResult = result;
  g_failReport = report;
}

int WINAPI FakeUnlhaCallCount() { return static_cast<int>(g_calls.size()); }

// The size of an add's archive before that call, -1 when it was not there.
int WINAPI FakeUnlhaArchiveBefore(int index) {
  if (index < 0 || index >= static_cast<int>(g_calls.size())) return -1;
  return static_cast<int>(g_calls[index].archiveBefore);
}

BOOL WINAPI FakeUnlhaCallAt(int index, HWND* window, LPSTR commandLine, DWORD* outputSize) {
  if (index < 0 || index >= static_cast<int>(g_calls.size())) return FALSE;
  *window = g_calls[index].window;
  std::snprintf(commandLine, 2048, "%s", g_calls[index].commandLine.c_str());
  *outputSize = g_calls[index].outputSize;
  return TRUE;
}
}
