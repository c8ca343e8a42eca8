// UNLHA32.DLL as the window tests load it: it records every call and answers
// with the result the test queued, writing a report like the real library.
// The test reaches its controls through GetProcAddress.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Call {
  HWND window;
  std::string commandLine;
  DWORD outputSize;
};
std::vector<Call> g_calls;
int g_failAt = -1;
int g_failResult = 0;
std::string g_failReport;
}  // namespace

extern "C" {

int WINAPI Unlha(HWND window, LPCSTR commandLine, LPSTR output, DWORD outputSize) {
  const int index = static_cast<int>(g_calls.size());
  g_calls.push_back({window, commandLine ? commandLine : "<null>", outputSize});
  const bool fails = index == g_failAt;
  const std::string report = fails ? g_failReport : "ok: " + g_calls.back().commandLine;
  if (output && outputSize > 0) {
    // The whole buffer is written, so a size larger than the buffer shows.
    std::memset(output, 0, outputSize);
    std::memcpy(output, report.data(), report.size() < outputSize ? report.size() : outputSize - 1);
  }
  return fails ? g_failResult : 0;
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

BOOL WINAPI FakeUnlhaCallAt(int index, HWND* window, LPSTR commandLine, DWORD* outputSize) {
  if (index < 0 || index >= static_cast<int>(g_calls.size())) return FALSE;
  *window = g_calls[index].window;
  std::snprintf(commandLine, 2048, "%s", g_calls[index].commandLine.c_str());
  *outputSize = g_calls[index].outputSize;
  return TRUE;
}
}
