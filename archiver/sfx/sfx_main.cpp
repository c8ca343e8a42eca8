// The self-extracting stub: finds the archive appended to its own file,
// checks all of it, extracts it into a fresh folder, starts the command
// named by its "$" entry there, waits for it and removes the folder.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archiver/core/entry_name.h"
#include "archiver/core/extract_options.h"
#include "archiver/core/payload_range.h"
#include "archiver/lzh/archive.h"
#include "archiver/sfx/progress_window.h"
#include "archiver/sfx/sfx_files.h"
#include "common/fixed_text.h"
#include "common/path_text.h"

namespace {

// Exit codes of the stub's own failures. After a command it waited for, the
// stub exits with the command's exit code.
enum ExitCode : UINT {
  kExitDone = 0,
  kExitDamaged = 2,      // not a package, cut, a header or CRC wrong, unreadable
  kExitRefused = 3,      // an entry that is not a plain file name
  kExitNoCommand = 4,    // no "$" entry, or it names no file of the package
  kExitFolder = 5,       // the extraction folder could not be made
  kExitWrite = 6,        // a file could not be written (disk full)
  kExitStart = 7,        // the command could not be started
  kExitCancelled = 8,    // the user closed the folder prompt or the progress window
  kExitRemove = 9,       // the folder could not be removed afterwards
};

const char kCaption[] = "自己解凍";
const char kOptionsEntry[] = "$";

[[noreturn]] void Fail(HWND owner, const char* text, ExitCode code) {
  MessageBoxA(owner, text, kCaption, MB_OK | MB_ICONWARNING);
  ExitProcess(code);
}


FILETIME ToFileTime(std::uint64_t value) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

// The last-write time as stored: the Windows times record, else the level-2
// Unix time, else the MS-DOS local time of levels 0 and 1.
bool LastWriteTimeOf(const lzh::EntryHeader& header, FILETIME& time) {
  if (header.hasWindowsTimes) {
    time = ToFileTime(header.lastWriteTime);
    return true;
  }
  if (header.level == 2) {
    time = ToFileTime(lzh::FileTimeOfUnixTime(header.unixTime));
    return true;
  }
  FILETIME local;
  return DosDateTimeToFileTime(static_cast<WORD>(header.dosTime >> 16), static_cast<WORD>(header.dosTime), &local) &&
         LocalFileTimeToFileTime(&local, &time);
}

ProgressWindow* progress = nullptr;
void AdvanceProgress(std::uint64_t bytes) { progress->Advance(bytes); }

struct Package {
  HANDLE file = INVALID_HANDLE_VALUE;
  PayloadRange range;
  ExtractOptions options;
  std::vector<std::string> names;  // every entry but "$", archive order
  std::uint64_t totalBytes = 0;
};

// Opens the stub's own file and finds the archive in it.
void OpenPackage(Package& package) {
  wchar_t* self = new wchar_t[32768];  // as long as a path can be
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  if (length == 0 || length >= 32768) Fail(nullptr, "このファイルを読めません。", kExitDamaged);
  // No one may change the file between the check and the extraction.
  package.file = CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (package.file == INVALID_HANDLE_VALUE) Fail(nullptr, "このファイルを読めません。", kExitDamaged);
  delete[] self;
  LARGE_INTEGER size;
  std::uint8_t* headers = new std::uint8_t[kPayloadHeaderBytes];
  DWORD got = 0;
  if (!GetFileSizeEx(package.file, &size) || !ReadFile(package.file, headers, kPayloadHeaderBytes, &got, nullptr) ||
      !FindPayloadRange(headers, got, static_cast<std::uint64_t>(size.QuadPart), package.range) ||
      package.range.begin == package.range.end)
    Fail(nullptr, "ファイルが壊れているため展開できません。", kExitDamaged);
  delete[] headers;
}

// Every header and CRC of the whole archive first; then the entries one by
// one: each must be a plain file, and "$" must name one of them.
void CheckPackage(Package& package, bool japaneseUser, ChosenOptions& chosen) {
  FileRangeSource source(package.file, package.range.begin, package.range.end);
  std::string error;
  if (!source.Rewind()) Fail(nullptr, "このファイルを読めません。", kExitDamaged);
  const lzh::ArchiveStatus status = lzh::CheckArchive(source, error);
  if (status == lzh::ArchiveStatus::kUnsupported)
    Fail(nullptr, "展開できない圧縮方式のファイルが含まれています。", kExitDamaged);
  if (status != lzh::ArchiveStatus::kOk) Fail(nullptr, "ファイルが壊れているため展開できません。", kExitDamaged);

  if (!source.Rewind()) Fail(nullptr, "このファイルを読めません。", kExitDamaged);
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  bool hasOptions = false;
  for (;;) {
    const lzh::ArchiveStatus next = reader.Next(header);
    if (next == lzh::ArchiveStatus::kEnd) break;
    if (next != lzh::ArchiveStatus::kOk) Fail(nullptr, "ファイルが壊れているため展開できません。", kExitDamaged);
    if (header.IsDirectory() || header.hasUnixSymlink)
      Fail(nullptr, "フォルダやリンクが含まれているため展開できません。", kExitRefused);
    if (!header.folder.empty() || !IsPlainEntryName(header.name))
      Fail(nullptr, "使えない名前のファイルが含まれているため展開できません。", kExitRefused);
    if (header.name == kOptionsEntry && !hasOptions) {
      hasOptions = true;
      lzh::MemorySink text;
      if (header.originalSize > kMaxExtractOptionsSize || reader.Extract(text) != lzh::ArchiveStatus::kOk ||
          !ParseExtractOptions(std::string_view(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size()),
                               package.options))
        Fail(nullptr, "実行するファイルが指定されていません。", kExitNoCommand);
      continue;
    }
    package.names.push_back(header.name);
    package.totalBytes += header.originalSize;
    if (reader.Skip() != lzh::ArchiveStatus::kOk) Fail(nullptr, "ファイルが壊れているため展開できません。", kExitDamaged);
  }
  if (!hasOptions) Fail(nullptr, "実行するファイルが指定されていません。", kExitNoCommand);
  chosen = ChooseExtractOptions(package.options, japaneseUser);
  bool found = false;
  const std::string command(chosen.command);
  for (const std::string& name : package.names) found = found || lzh::SameEntryName(name, command);
  if (!IsPlainEntryName(chosen.command) || !found)
    Fail(nullptr, "実行するファイルが指定されていません。", kExitNoCommand);
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

// The folder under which the fresh folder is made: $InstallDir, or the
// user's temporary folder when it is empty; asked for unless the flag says not to.
std::string ChooseBaseFolder(const ChosenOptions& chosen) {
  Text256 base(chosen.installDir);
  if (base.Empty()) {
    const DWORD length = GetTempPathA(Text256::Size(), base.Data());
    if (length == 0 || length >= static_cast<DWORD>(Text256::Size())) base.Clear();
    base.Terminate();
  }
  if (chosen.flag & kFlagNoFolderPrompt) return base.Str();

  const Text256 title(chosen.installTitle);
  BROWSEINFOA browse = {};
  browse.lpszTitle = title.CStr();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = BrowseCallback;
  browse.lParam = reinterpret_cast<LPARAM>(base.CStr());
  PIDLIST_ABSOLUTE chosenFolder = SHBrowseForFolderA(&browse);
  if (!chosenFolder) ExitProcess(kExitCancelled);
  Text256 path;
  const BOOL ok = SHGetPathFromIDListA(chosenFolder, path.Data());
  CoTaskMemFree(chosenFolder);
  path.Terminate();
  if (!ok) Fail(nullptr, "展開先のフォルダを作成できません。", kExitFolder);
  return path.Str();
}

// Writes every entry but "$" into the folder; on any failure the folder goes.
void ExtractPackage(Package& package, const ChosenOptions& chosen, const std::string& folder) {
  ProgressWindow window(chosen.flag & kFlagShowProgress, chosen.windowTitle, package.totalBytes);
  progress = &window;
  auto fail = [&](const char* text, ExitCode code) {
    RemoveFolderTree(folder);
    Fail(window.Window(), text, code);
  };
  FileRangeSource source(package.file, package.range.begin, package.range.end);
  if (!source.Rewind()) fail("このファイルを読めません。", kExitDamaged);
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  for (;;) {
    const lzh::ArchiveStatus next = reader.Next(header);
    if (next == lzh::ArchiveStatus::kEnd) break;
    if (next != lzh::ArchiveStatus::kOk) fail("ファイルが壊れているため展開できません。", kExitDamaged);
    if (header.name == kOptionsEntry || window.Cancelled()) {
      if (reader.Skip() != lzh::ArchiveStatus::kOk) fail("ファイルが壊れているため展開できません。", kExitDamaged);
      continue;
    }
    const std::string path = JoinPath(folder, header.name);
    if (path.size() >= MAX_PATH) fail("展開先のパスが長すぎます。", kExitFolder);
    window.SetFileName(header.name);
    DWORD disposition = chosen.flag & kFlagOverwrite ? CREATE_ALWAYS : CREATE_NEW;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
      // Only a second entry of the same name meets a file here: the folder is new.
      std::string question = "「";
      question += header.name;
      question += "」は既にあります。上書きしますか？";
      if (MessageBoxA(window.Window(), question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      else if (reader.Skip() == lzh::ArchiveStatus::kOk)
        continue;
      else
        fail("ファイルが壊れているため展開できません。", kExitDamaged);
    }
    if (file == INVALID_HANDLE_VALUE) fail("ファイルを書き込めません。", kExitWrite);
    FileSink sink(file, AdvanceProgress);
    const lzh::ArchiveStatus extracted = reader.Extract(sink);
    FILETIME written;
    bool timed = extracted == lzh::ArchiveStatus::kOk && LastWriteTimeOf(header, written);
    if (timed) {
      FILETIME created = ToFileTime(header.creationTime);
      timed = SetFileTime(file, header.hasWindowsTimes && header.creationTime ? &created : nullptr, nullptr, &written);
    }
    const bool closed = CloseHandle(file);
    if (extracted == lzh::ArchiveStatus::kWriteFailed || !closed)
      fail("ファイルを書き込めません。ディスクの空きを確かめてください。", kExitWrite);
    if (extracted != lzh::ArchiveStatus::kOk) fail("ファイルが壊れているため展開できません。", kExitDamaged);
    if (!timed) fail("ファイルを書き込めません。", kExitWrite);
  }
  if (window.Cancelled()) {
    RemoveFolderTree(folder);
    ExitProcess(kExitCancelled);
  }
  progress = nullptr;
}

// Starts the command by its full path inside the folder (no search of any
// kind), with the folder as its current folder.
UINT RunCommand(const ChosenOptions& chosen, const std::string& folder) {
  const std::string path = JoinPath(folder, chosen.command);
  SHELLEXECUTEINFOA execute = {};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpFile = path.c_str();
  execute.lpDirectory = folder.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&execute)) {
    RemoveFolderTree(folder);
    Fail(nullptr, "プログラムを起動できません。", kExitStart);
  }
  const bool wait = chosen.flag & (kFlagWaitForCommand | kFlagRemoveFolder);
  if (!execute.hProcess) return kExitDone;  // nothing to wait for: the folder stays for what was opened
  DWORD code = kExitDone;
  if (wait) {
    WaitForSingleObject(execute.hProcess, INFINITE);
    GetExitCodeProcess(execute.hProcess, &code);
  }
  CloseHandle(execute.hProcess);
  if (wait && (chosen.flag & kFlagRemoveFolder)) {
    // Programs the command started may hold a file a little longer.
    bool removed = false;
    for (int attempt = 0; attempt < 20 && !(removed = RemoveFolderTree(folder)); ++attempt) Sleep(250);
    if (!removed) Fail(nullptr, "展開したフォルダを削除できませんでした。", kExitRemove);
  }
  return code;
}

}  // namespace

extern "C" void WINAPI SfxMain() {
  // Before anything can load a DLL: only the system folder is searched, never
  // the folder the package was downloaded into.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetErrorMode(SEM_FAILCRITICALERRORS);

  Package package;
  OpenPackage(package);
  ChosenOptions chosen;
  CheckPackage(package, PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE, chosen);

  const std::string base = ChooseBaseFolder(chosen);
  if (base.empty()) Fail(nullptr, "展開先のフォルダを作成できません。", kExitFolder);
  const std::string folder = CreateFreshFolder(base);
  if (folder.empty()) Fail(nullptr, "展開先のフォルダを作成できません。", kExitFolder);
  ExtractPackage(package, chosen, folder);
  CloseHandle(package.file);
  ExitProcess(RunCommand(chosen, folder));
}
