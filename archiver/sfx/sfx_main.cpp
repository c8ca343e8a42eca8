// The self-extracting stub: finds the archive appended to its own file,
// checks all of it, extracts it into a fresh folder, starts the command
// named by its "$" entry there, waits for it and removes the folder.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "archiver/core/entry_name.h"
#include "archiver/core/extract_options.h"
#include "archiver/core/package_image.h"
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

// Every failure's message, by number (a call site then passes one small
// number, not a text and a code), in the order of their exit codes.
enum Failure {
  kDamagedPackage, kUnknownMethod,  // kExitDamaged
  kFolderOrLink, kBadName,                        // kExitRefused
  kNoCommand,                                     // kExitNoCommand
  kNoFolder, kPathTooLong,                        // kExitFolder
  kWriteFailed,                                   // kExitWrite
  kStartFailed,                                   // kExitStart
  kRemoveFailed,                                  // kExitRemove
};
// One text, zero-separated, in the order above: no table of pointers.
const char kFailureTexts[] =
    "ファイルが壊れているため展開できません。\0"
    "展開できない圧縮方式のファイルが含まれています。\0"
    "フォルダやリンクが含まれているため展開できません。\0"
    "使えない名前のファイルが含まれているため展開できません。\0"
    "実行するファイルが指定されていません。\0"
    "展開先のフォルダを作成できません。\0"
    "展開先のパスが長すぎます。\0"
    "ファイルを書き込めません。ディスクの空きを確かめてください。\0"
    "プログラムを起動できません。\0"
    "展開したフォルダを削除できませんでした。\0";
const std::uint8_t kFailureCodes[] = {kExitDamaged, kExitDamaged, kExitRefused, kExitRefused,
                                      kExitNoCommand, kExitFolder, kExitFolder, kExitWrite, kExitStart,
                                      kExitRemove};

[[noreturn]] void Fail(HWND owner, Failure failure) {
  const char* text = kFailureTexts;
  for (int skip = failure; skip > 0; --skip) text += std::strlen(text) + 1;
  MessageBoxA(owner, text, kCaption, MB_OK | MB_ICONWARNING);
  ExitProcess(kFailureCodes[failure]);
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

// The "$" entry's bytes, at most kMaxExtractOptionsSize of them. (The
// library's MemorySink would bring its seek and cut with it.)
// On the heap: no frame of the stub may reach a page (it has no stack probes).
class OptionsSink final : public lzh::ByteSink {
 public:
  OptionsSink() : bytes_(new char[kMaxExtractOptionsSize]) {}
  ~OptionsSink() override { delete[] bytes_; }
  OptionsSink(const OptionsSink&) = delete;
  OptionsSink& operator=(const OptionsSink&) = delete;
  bool Write(const std::uint8_t* data, std::size_t size) override {
    if (size > kMaxExtractOptionsSize - size_) return false;
    std::memcpy(bytes_ + size_, data, size);
    size_ += size;
    return true;
  }
  std::string_view Text() const { return std::string_view(bytes_, size_); }

 private:
  char* bytes_;
  std::size_t size_ = 0;
};

ProgressWindow* progress = nullptr;

// Held open without delete sharing while the folder is in use: nobody can
// rename or remove the folder and put another in its place (its parent, the
// user's temporary folder, lets the user do that even to an elevated
// stub's folder).
HANDLE folderGuard = nullptr;  // zero-filled: no data section for it

void GuardFolder(const std::string& folder) {
  HANDLE guard = CreateFileA(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (guard != INVALID_HANDLE_VALUE) folderGuard = guard;
}

bool RemoveExtractionFolder(const std::string& folder) {
  if (folderGuard) CloseHandle(folderGuard);
  folderGuard = nullptr;
  return RemoveFolderTree(folder);
}

void AdvanceProgress(std::uint64_t bytes) { progress->Advance(bytes); }

struct Package {
  const std::uint8_t* archive = nullptr;  // inside this process's own image
  std::uint32_t size = 0;
  ExtractOptions options;
  std::uint64_t totalBytes = 0;
};

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's: this program's own module

// Finds the archive in the stub's own mapped image: the bytes the system
// loaded (and, when elevating, vouched for), never a file looked up by name,
// which another process could have renamed and replaced by then.
void OpenPackage(Package& package) {
  const auto* image = reinterpret_cast<const std::uint8_t*>(&__ImageBase);
  ArchiveSection section;
  // The headers' page is mapped whole (every section starts on a later page).
  if (!FindArchiveSection(image, kPayloadHeaderBytes, section)) Fail(nullptr, kDamagedPackage);
  package.archive = image + section.rva;
  package.size = section.size;
}

// Every header and CRC of the whole archive, and every entry: each must be
// a plain file; then "$" must name one of them as the command.
void CheckPackage(Package& package, bool japaneseUser, ChosenOptions& chosen) {
  lzh::MemorySource source(package.archive, package.size);
  // The archive check's own walk (every header read, every entry decoded
  // and its CRC compared), with the stub's checks of each entry in the same
  // pass: one pass over the package, and the stub stays small.
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  bool hasOptions = false;
  OptionsSink text;  // receives the first "$" entry only
  for (;;) {
    const lzh::ArchiveStatus next = reader.Next(header);
    if (next == lzh::ArchiveStatus::kEnd) break;
    if (next != lzh::ArchiveStatus::kOk) Fail(nullptr, kDamagedPackage);
    if (header.IsDirectory() || header.hasUnixSymlink) Fail(nullptr, kFolderOrLink);
    if (!header.folder.empty() || !IsPlainEntryName(header.name)) Fail(nullptr, kBadName);
    const bool isOptions = header.name == kOptionsEntry && !hasOptions;
    lzh::NullSink ignored;
    const lzh::ArchiveStatus data = reader.Extract(isOptions ? static_cast<lzh::ByteSink&>(text) : ignored);
    if (data == lzh::ArchiveStatus::kUnsupported) Fail(nullptr, kUnknownMethod);
    if (data != lzh::ArchiveStatus::kOk && !(isOptions && data == lzh::ArchiveStatus::kWriteFailed))
      Fail(nullptr, kDamagedPackage);
    if (isOptions) {
      hasOptions = true;
      if (data != lzh::ArchiveStatus::kOk || !ParseExtractOptions(text.Text(), package.options))
        Fail(nullptr, kNoCommand);
      continue;
    }
    package.totalBytes += header.originalSize;
  }
  if (!hasOptions) Fail(nullptr, kNoCommand);
  chosen = ChooseExtractOptions(package.options, japaneseUser);
  // Another walk over the headers alone: "$" usually comes last, so the
  // command's name is known only now.
  bool found = false;
  source.Rewind();
  lzh::ArchiveReader names(source);
  while (!found && names.Next(header) == lzh::ArchiveStatus::kOk && names.Skip() == lzh::ArchiveStatus::kOk)
    found = header.name != kOptionsEntry && lzh::SameEntryName(header.name, chosen.command);
  if (!IsPlainEntryName(chosen.command) || !found)
    Fail(nullptr, kNoCommand);
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

// The folder under which the fresh folder is made: $InstallDir, or the
// user's temporary folder when it is empty; asked for unless the flag says not to.
// The package carries the temporary folder of the machine it was made on,
// which another machine or account seldom has: then the user's own is taken.
bool IsExistingFolder(const Text256& path) {
  const DWORD attributes = GetFileAttributesA(path.CStr());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ChooseBaseFolder(const ChosenOptions& chosen) {
  Text256 base(chosen.installDir);
  if (base.Empty() || !IsExistingFolder(base)) {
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
  ILFree(chosenFolder);
  path.Terminate();
  if (!ok) Fail(nullptr, kNoFolder);
  return path.Str();
}

// Writes every entry but "$" into the folder; on any failure the folder goes.
void ExtractPackage(Package& package, const ChosenOptions& chosen, const std::string& folder) {
  ProgressWindow window(chosen.flag & kFlagShowProgress, chosen.windowTitle, package.totalBytes);
  progress = &window;
  auto fail = [&](Failure failure) {
    RemoveExtractionFolder(folder);
    Fail(window.Window(), failure);
  };
  lzh::MemorySource source(package.archive, package.size);
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  for (;;) {
    const lzh::ArchiveStatus next = reader.Next(header);
    if (next == lzh::ArchiveStatus::kEnd) break;
    if (next != lzh::ArchiveStatus::kOk) fail(kDamagedPackage);
    if (header.name == kOptionsEntry || window.Cancelled()) {
      if (reader.Skip() != lzh::ArchiveStatus::kOk) fail(kDamagedPackage);
      continue;
    }
    const std::string path = JoinPath(folder, header.name);
    if (path.size() >= MAX_PATH) fail(kPathTooLong);
    window.SetFileName(header.name);
    DWORD disposition = chosen.flag & kFlagOverwrite ? CREATE_ALWAYS : CREATE_NEW;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
      // Only a second entry of the same name meets a file here: the folder is new.
      std::string question;
      question += "「";
      question += header.name;
      question += "」は既にあります。上書きしますか？";
      if (MessageBoxA(window.Window(), question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      else if (reader.Skip() == lzh::ArchiveStatus::kOk)
        continue;
      else
        fail(kDamagedPackage);
    }
    if (file == INVALID_HANDLE_VALUE) fail(kWriteFailed);
    FileSink sink(file, AdvanceProgress);
    const lzh::ArchiveStatus extracted = reader.Extract(sink);
    FILETIME written;
    bool timed = extracted == lzh::ArchiveStatus::kOk && LastWriteTimeOf(header, written);
    if (timed) {
      timed = SetFileTime(file, nullptr, nullptr, &written);
    }
    const bool closed = CloseHandle(file);
    if (extracted == lzh::ArchiveStatus::kWriteFailed || !closed)
      fail(kWriteFailed);
    if (extracted != lzh::ArchiveStatus::kOk) fail(kDamagedPackage);
    if (!timed) fail(kWriteFailed);
  }
  if (window.Cancelled()) {
    RemoveExtractionFolder(folder);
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
    RemoveExtractionFolder(folder);
    Fail(nullptr, kStartFailed);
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
    for (int attempt = 0; attempt < 20 && !(removed = RemoveExtractionFolder(folder)); ++attempt) Sleep(250);
    if (!removed) Fail(nullptr, kRemoveFailed);
  }
  return code;
}

}  // namespace

extern "C" void WINAPI SfxMain() {
  // Before anything can load a DLL: only the system folder is searched, never
  // the folder the package was downloaded into.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  Package package;
  OpenPackage(package);
  ChosenOptions chosen;
  CheckPackage(package, PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE, chosen);

  const std::string base = ChooseBaseFolder(chosen);
  if (base.empty()) Fail(nullptr, kNoFolder);
  const std::string folder = CreateFreshFolder(base);
  if (folder.empty()) Fail(nullptr, kNoFolder);
  GuardFolder(folder);
  ExtractPackage(package, chosen, folder);
  ExitProcess(RunCommand(chosen, folder));
}
