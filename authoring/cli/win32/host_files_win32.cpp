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

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::wstring Wide(std::string_view text) {
  std::vector<wchar_t> units(text.size() + 1);
  if (!Cp932ToWide(text, units.data(), units.size())) return L"";
  return units.data();
}

std::string Narrow(std::wstring_view wide, bool replace) {
  std::vector<char> bytes(wide.size() * 2 + 1);
  if (WideToCp932(wide, bytes.data(), bytes.size())) return bytes.data();
  if (!replace) return "";
  std::string text;
  for (wchar_t unit : wide) {
    char one[3] = {};
    text += WideToCp932(std::wstring_view(&unit, 1), one, sizeof one) ? std::string(one) : std::string("?");
  }
  return text;
}

std::string SystemText(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length ? std::wstring(message, length) : L"";
  if (message) LocalFree(message);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return "Windows のエラー " + std::to_string(error) + (text.empty() ? "" : ": " + Narrow(text, true));
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
bool Valid(std::intptr_t handle) { return handle != -1 && handle != 0; }

std::uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void WriteText(DWORD which, std::string_view text) {
  HANDLE out = GetStdHandle(which);
  DWORD mode = 0;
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
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

std::vector<std::string> HostArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Narrow(wide[i], true));
  if (wide) LocalFree(wide);
  return arguments;
}

std::string ProgramFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return "";
  return HostFolderOf(Narrow(std::wstring_view(path.data(), length), false));
}

bool HostNameOfText(std::string_view text, std::string& name) {
  name = std::string(text);
  return text.empty() || !Wide(text).empty();
}

std::string TextOfHostPath(std::string_view path) { return std::string(path); }

std::string HostJoin(std::string_view folder, std::string_view name) { return JoinPath(folder, name); }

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

bool IsHostFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsHostFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameHostFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION infos[2] = {};
  const std::string* paths[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    HANDLE file = CreateFileW(Wide(*paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL got = GetFileInformationByHandle(file, &infos[i]);
    CloseHandle(file);
    if (!got) return false;
  }
  return infos[0].dwVolumeSerialNumber == infos[1].dwVolumeSerialNumber &&
         infos[0].nFileIndexHigh == infos[1].nFileIndexHigh && infos[0].nFileIndexLow == infos[1].nFileIndexLow;
}

InputFile::~InputFile() {
  if (Valid(handle_)) CloseHandle(AsHandle(handle_));
}

bool InputFile::Open(const std::string& path, std::string& error) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    error = "コード ページ 932 の名前ではありません";
    return false;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemText(GetLastError());
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) {
    error = SystemText(GetLastError());
    return false;
  }
  facts_.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  facts_.attributes = info.dwFileAttributes;
  facts_.lastWriteTime = FileTimeValue(info.ftLastWriteTime);
  return true;
}

std::size_t InputFile::Read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!ReadFile(AsHandle(handle_), data + done, ask, &got, nullptr)) {
      failed_ = true;
      error_ = SystemText(GetLastError());
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool InputFile::Rewind() {
  failed_ = false;
  LARGE_INTEGER zero{};
  return SetFilePointerEx(AsHandle(handle_), zero, nullptr, FILE_BEGIN) != 0;
}

OutputFile::~OutputFile() {
  if (Valid(handle_)) CloseHandle(AsHandle(handle_));
  if (!committed_ && !path_.empty()) DeleteFileW(Wide(path_).c_str());
}

bool OutputFile::Create(const std::string& target, std::string& error) {
  target_ = target;
  const std::string folder = HostFolderOf(target);
  const std::string name(NameOfPath(target));
  // A name of our own beside the target, made in one step that fails when it exists.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        HostJoin(folder, "~" + name + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
    HANDLE file = CreateFileW(Wide(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      path_ = candidate;
      buffer_.reserve(kBufferSize);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  error = SystemText(GetLastError());
  return false;
}

bool OutputFile::Flush() {
  if (buffer_.empty()) return true;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(written_);
  DWORD put = 0;
  if (!SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) ||
      !WriteFile(AsHandle(handle_), buffer_.data(), static_cast<DWORD>(buffer_.size()), &put, nullptr) ||
      put != buffer_.size()) {
    error_ = SystemText(GetLastError());
    return false;
  }
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  if (buffer_.size() + size > kBufferSize && !Flush()) return false;
  buffer_.insert(buffer_.end(), data, data + size);
  position_ += size;
  if (buffer_.size() >= kBufferSize) return Flush();
  return true;
}

bool OutputFile::Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  if (!Flush()) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  DWORD put = 0;
  if (!SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) ||
      !WriteFile(AsHandle(handle_), data, static_cast<DWORD>(size), &put, nullptr) || put != size) {
    error_ = SystemText(GetLastError());
    return false;
  }
  return true;
}

bool OutputFile::Truncate(std::uint64_t position) {
  if (!Flush()) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) || !SetEndOfFile(AsHandle(handle_))) {
    error_ = SystemText(GetLastError());
    return false;
  }
  position_ = written_ = position;
  return true;
}

bool OutputFile::Close(std::string& error) {
  if (!Flush() || !FlushFileBuffers(AsHandle(handle_))) {
    error = error_.empty() ? SystemText(GetLastError()) : error_;
    return false;
  }
  CloseHandle(AsHandle(handle_));
  handle_ = -1;
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (Valid(handle_) && !Close(error)) return false;
  if (!ReplaceHostFile(path_, target_, error)) return false;
  committed_ = true;
  return true;
}

void RemoveHostFile(const std::string& path) { DeleteFileW(Wide(path).c_str()); }

bool ReplaceHostFile(const std::string& from, const std::string& to, std::string& error) {
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = SystemText(GetLastError());
    return false;
  }
  return true;
}

std::optional<std::string> HostEnvironment(const char* name) {
  const std::wstring wideName = Wide(name);
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::vector<wchar_t> value(length);
  GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
  return Narrow(value.data(), true);
}

int RunHostProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
                   bool& notFound, std::string& error) {
  notFound = false;
  output.clear();
  std::wstring line = QuotedArgument(Wide(program));
  for (const std::string& argument : arguments) line += L" " + QuotedArgument(Wide(argument));
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    error = SystemText(GetLastError());
    return -1;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process = {};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  const DWORD startError = GetLastError();
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    notFound = startError == ERROR_FILE_NOT_FOUND || startError == ERROR_PATH_NOT_FOUND;
    error = SystemText(startError);
    return -1;
  }
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
  CloseHandle(readEnd);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

void PrintLine(std::string_view text) { WriteText(STD_OUTPUT_HANDLE, text); }
void PrintErrorLine(std::string_view text) { WriteText(STD_ERROR_HANDLE, text); }

double HostSeconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}
