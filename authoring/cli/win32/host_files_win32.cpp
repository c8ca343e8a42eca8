// The host of tarvelmond-build on Windows: host paths are code page 932
// like the project's texts, and every file call goes through the W functions
// with an explicit conversion.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "authoring/cli/host_files.h"
#include "common/path_text.h"
#include "common/win32/wide_text.h"
#include "common/win32/file_layer_win32.h"

namespace {

std::wstring Wide(std::string_view text) { return WideString(text); }

// A unit without a code page 932 form is "?" when replace is set, else the
// text is empty.
std::string Narrow(std::wstring_view wide, bool replace) { return replace ? Cp932StringShown(wide) : Cp932String(wide); }

// A system error's text: the file layer's one.
std::string SystemText(DWORD error) { return FileStatusText({FileProblem::kOther, error}); }

void WriteText(DWORD which, std::string_view text) {
  HANDLE out = GetStdHandle(which);
  DWORD mode = 0;
  // GetConsoleMode succeeds on a console only. There the text is written as wide characters; a
  // redirected stream gets the code page 932 bytes unchanged.
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = Wide(std::string(text) + "\r\n");
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string bytes = std::string(text) + "\r\n";
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring QuotedArgument(const std::wstring& argument) {
  // An empty argument still needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote itself. One backslash and a quote become three backslashes and the quote; before other
    // characters the run is copied as it is.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

bool ListHostFolder(const std::string& folder, std::vector<HostFolderEntry>& entries) {
  entries.clear();
  const std::wstring pattern = Wide(JoinPath(folder, "*"));
  if (pattern.empty()) return false;
  WIN32_FIND_DATAW found{};
  const FindHandle find(FindFirstFileW(pattern.c_str(), &found));
  if (!find.Valid()) return false;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    HostFolderEntry entry;
    entry.hostName = entry.text = Narrow(name, false);
    entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find.Native(), &found));
  return GetLastError() == ERROR_NO_MORE_FILES;
}

std::vector<std::string> HostArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  // The arguments are read from the wide command line, not from argv, so the conversion to code
  // page 932 is done here. Entry 0 is the program and is skipped.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Narrow(wide[i], true));
  if (wide) LocalFree(wide);
  return arguments;
}

std::string ProgramFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length equal to the buffer size means that the path was cut.
  if (length == 0 || length >= path.size()) return "";
  return HostFolderOf(Narrow(std::wstring_view(path.data(), length), false));
}

bool HostNameOfText(std::string_view text, std::string& name) {
  name = std::string(text);
  // Wide gives an empty result on failure, so empty text has to be accepted separately.
  return text.empty() || !Wide(text).empty();
}

std::string TextOfHostPath(std::string_view path) { return std::string(path); }

std::string HostJoin(std::string_view folder, std::string_view name) { return JoinPath(folder, name); }

// Cuts at the last separator that is not a trail byte. "C:\a\b" gives "C:\a"; "C:\b" gives "C:\"
// with its backslash, since "C:" alone means the drive's current folder; "C:b" gives "C:" and "b"
// gives ".".
std::string HostFolderOf(std::string_view path) {
  std::size_t cut = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte932(static_cast<unsigned char>(path[i]))) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') cut = i;
  }
  if (cut == std::string_view::npos) return path.size() >= 2 && path[1] == ':' ? std::string(path.substr(0, 2)) : ".";
  if (cut == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, cut));
}

bool HostPathInside(std::string_view path, std::string_view folder) {
  const std::wstring widePath = Wide(path), wideFolder = Wide(folder);
  if (widePath.empty() || wideFolder.empty() || widePath.size() < wideFolder.size()) return false;
  if (CompareStringOrdinal(widePath.data(), static_cast<int>(wideFolder.size()), wideFolder.data(),
                           static_cast<int>(wideFolder.size()), TRUE) != CSTR_EQUAL)
    return false;
  return widePath.size() == wideFolder.size() || wideFolder.back() == L'\\' || widePath[wideFolder.size()] == L'\\';
}

std::optional<std::string> HostEnvironment(const char* name) {
  const std::wstring wideName = Wide(name);
  // The length asked for this way includes the terminator, so a variable that is set but empty
  // gives 1 and 0 means unset.
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::vector<wchar_t> value(length);
  GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
  return Narrow(value.data(), true);
}

namespace {

// "C:\\..." or "\\\\server\\...": a folder that does not hang on the current one.
bool IsAbsoluteFolder(std::wstring_view folder) {
  return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
         (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

// PROGRAM.exe in the first absolute folder of PATH that holds it; empty when
// none does. CreateProcessW's own search would look in this program's
// folder and the current one first.
std::wstring FoundOnSearchPath(const std::string& program) {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::vector<wchar_t> value(size + 1);
  if (size == 0 || GetEnvironmentVariableW(L"PATH", value.data(), size) == 0) return L"";
  std::wstring_view folders(value.data());
  const std::wstring name = Wide(program) + L".exe";
  while (!folders.empty()) {
    const std::size_t semicolon = folders.find(L';');
    std::wstring folder(folders.substr(0, semicolon));
    folders = semicolon == std::wstring_view::npos ? std::wstring_view() : folders.substr(semicolon + 1);
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') folder = folder.substr(1, folder.size() - 2);
    if (!IsAbsoluteFolder(folder)) continue;
    if (folder.back() != L'\\') folder += L'\\';
    const std::wstring candidate = folder + name;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return candidate;
  }
  return L"";
}

}  // namespace

int RunHostProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                   bool& notFound, std::string& error) {
  notFound = false;
  output.clear();
  std::wstring found = FoundOnSearchPath(program);
  if (found.empty()) {
    notFound = true;
    error = SystemText(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  std::wstring line = QuotedArgument(Wide(program));
  for (const std::string& argument : arguments) line += L" " + QuotedArgument(Wide(argument));
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE pipeRead = nullptr, pipeWrite = nullptr;
  if (!CreatePipe(&pipeRead, &pipeWrite, &inherit, 0)) {
    error = SystemText(GetLastError());
    return -1;
  }
  // Every handle of the run is closed by its FileHandle (common/file_layer.h).
  const FileHandle readEnd(reinterpret_cast<std::intptr_t>(pipeRead));
  FileHandle writeEnd(reinterpret_cast<std::intptr_t>(pipeWrite));
  SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = pipeWrite;
  startup.hStdError = pipeWrite;
  PROCESS_INFORMATION process = {};
  const BOOL started =
      CreateProcessW(found.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                     &process);
  const DWORD startError = GetLastError();
  writeEnd.Reset();  // the child's copy alone keeps the pipe open: its end is the output's end
  if (!started) {
    notFound = startError == ERROR_FILE_NOT_FOUND || startError == ERROR_PATH_NOT_FOUND;
    error = SystemText(startError);
    return -1;
  }
  const FileHandle thread(reinterpret_cast<std::intptr_t>(process.hThread));
  const FileHandle child(reinterpret_cast<std::intptr_t>(process.hProcess));
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipeRead, chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  return static_cast<int>(exitCode);
}

void PrintLine(std::string_view text) { WriteText(STD_OUTPUT_HANDLE, text); }
void PrintErrorLine(std::string_view text) { WriteText(STD_ERROR_HANDLE, text); }

double HostSeconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // The counter has no fixed starting point, so only differences between two calls mean anything.
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
