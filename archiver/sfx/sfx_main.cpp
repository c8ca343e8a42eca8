// The self-extracting stub: finds the archive in its own image, checks all
// of it, extracts it into a fresh folder, starts the command named by its
// "$" entry there, waits for it and removes the folder.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "archiver/core/extract_options.h"
#include "archiver/core/package_check.h"
#include "archiver/core/package_image.h"
#include "archiver/core/payload_range.h"
#include "archiver/lzh/archive.h"
#include "archiver/sfx/progress_window.h"
#include "archiver/sfx/sfx_files.h"
#include "archiver/sfx/sfx_system.h"
#include "common/plain_file_name.h"
#include "common/version_list.h"
#include "common/win32/wide_text.h"

namespace {

// Exit codes of the stub's own failures. After a command it waited for, the
// stub exits with the command's exit code.
enum ExitCode : UINT {
  kExitDone = 0,
  kExitDamaged = 2,      // not a package, cut, a header or CRC wrong, changed while extracting
  kExitRefused = 3,      // an entry that is not a plain file name, or two of one name
  kExitNoCommand = 4,    // no "$" entry, or it names no file of the package
  kExitFolder = 5,       // the extraction folder could not be made
  kExitWrite = 6,        // a file could not be written (disk full), or too little free space
  kExitStart = 7,        // the command could not be started
  kExitCancelled = 8,    // the user closed the folder prompt or cancelled the progress window
  kExitRemove = 9,       // the folder could not be removed afterwards
  kExitSystem = 11,      // a system DLL or function is missing
};

// Every failure's message, by number (a call site then passes one small
// number, not a text and a code), in the order of their exit codes.
enum Failure {
  kDamagedPackage, kUnknownMethod,   // kExitDamaged
  kFolderOrLink, kBadName, kSameName,  // kExitRefused
  kNoCommand,                          // kExitNoCommand
  kNoFolder, kPathTooLong,             // kExitFolder
  kNoSpace, kWriteFailed,              // kExitWrite
  kStartFailed,                        // kExitStart
  kRemoveFailed,                       // kExitRemove
};
// One text per language, zero-separated, the caption and "キャンセル" first,
// then the failures in the order above: no table of pointers. Not the
// STRINGTABLEs the two programs read (common/win32/string_table.h): the stub
// sits at its tested size limit, and those tables' resource directory and
// lookup would cost more bytes than these few texts.
const char kJapaneseTexts[] =
    "自己解凍\0"
    "キャンセル\0"
    "ファイルが壊れているため展開できません。\0"
    "展開できない圧縮方式のファイルが含まれています。\0"
    "フォルダやリンクが含まれているため展開できません。\0"
    "使えない名前のファイルが含まれているため展開できません。\0"
    "同じ名前のファイルが含まれているため展開できません。\0"
    "実行するファイルが指定されていません。\0"
    "展開先のフォルダを作成できません。\0"
    "展開先のパスが長すぎます。\0"
    "展開先のドライブの空きが足りません。\0"
    "ファイルを書き込めません。ディスクの空きを確かめてください。\0"
    "プログラムを起動できません。\0"
    "展開したフォルダを削除できませんでした。\0";
const char kEnglishTexts[] =
    "Self-extractor\0"
    "Cancel\0"
    "The package is damaged and cannot be extracted.\0"
    "The package holds a file of a compression method that cannot be extracted.\0"
    "The package holds a folder or a link and cannot be extracted.\0"
    "The package holds a file whose name cannot be used and cannot be extracted.\0"
    "The package holds two files of the same name and cannot be extracted.\0"
    "No program to start is given.\0"
    "The extraction folder cannot be created.\0"
    "The extraction path is too long.\0"
    "There is not enough free space on the extraction drive.\0"
    "A file cannot be written. Please check the free space on the disk.\0"
    "The program cannot be started.\0"
    "The extracted folder could not be removed.\0";
constexpr int kCaptionText = -2, kCancelText = -1;
const std::uint8_t kFailureCodes[] = {kExitDamaged, kExitDamaged, kExitRefused, kExitRefused, kExitRefused,
                                      kExitNoCommand, kExitFolder, kExitFolder, kExitWrite, kExitWrite,
                                      kExitStart, kExitRemove};

// Chosen as the "$" E keys are chosen: by the user's interface language.
bool japaneseUser = false;
ExtractionFolder* madeFolder = nullptr;  // removed by any failure once made

// Code page 932 to UTF-16 (the programs' one conversion, which refuses bytes
// that are no characters of it); out holds room characters.
bool ToWide(std::string_view text, wchar_t* out, int room) {
  return Cp932ToWide(text, out, static_cast<std::size_t>(room));
}

// The text of the user's language, with its number (kCaptionText, kCancelText or a Failure).
void OwnText(int number, wchar_t* out, int room) {
  const char* text = japaneseUser ? kJapaneseTexts : kEnglishTexts;
  for (int skip = number - kCaptionText; skip > 0; --skip) text += std::strlen(text) + 1;
  ToWide(text, out, room);
}

// A silent run (the /S switch) has no MessageBoxW: its failures are exit
// codes alone.
[[noreturn]] void Fail(HWND owner, Failure failure) {
  if (madeFolder) madeFolder->Remove();
  wchar_t caption[32], text[128];
  OwnText(kCaptionText, caption, 32);
  OwnText(failure, text, 128);
  if (sys.MessageBoxW) sys.MessageBoxW(owner, text, caption, MB_OK | MB_ICONWARNING);
  ExitProcess(kFailureCodes[failure]);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The stub's own arguments: everything after its program name (read as the
// C runtime reads it: up to the closing quote, else up to a blank), as
// received.
const wchar_t* OwnArguments() {
  const wchar_t* at = sys.GetCommandLineW();
  const bool quoted = *at == L'"';
  at += quoted;
  while (*at && (quoted ? *at != L'"' : !IsBlank(*at))) ++at;
  at += quoted && *at;
  while (IsBlank(*at)) ++at;
  return at;
}

// Whether the arguments hold "/S" (either case) as a token of their own.
bool IsSilent(const wchar_t* arguments) {
  for (const wchar_t* at = arguments; *at;) {
    const wchar_t* token = at;
    while (*at && !IsBlank(*at)) ++at;
    if (at - token == 2 && token[0] == L'/' && (token[1] | 0x20) == L's') return true;
    while (IsBlank(*at)) ++at;
  }
  return false;
}

[[noreturn]] void Cancel() {
  if (madeFolder) madeFolder->Remove();
  ExitProcess(kExitCancelled);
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

bool AdvanceProgress(std::uint64_t bytes) { return progress->Advance(bytes); }

// Decodes for the check: counts, shows progress, stops on キャンセル.
// The version list's name in any case of its letters (all ASCII, none a
// letter another script's case maps onto), as the file system takes it.
bool IsVersionListName(const std::string& name) {
  const char* list = kVersionListFileName;
  if (name.size() != std::strlen(list)) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if ((name[i] | 0x20) != (list[i] | 0x20)) return false;
  return true;
}

// The check pass's sink: counts the progress, and keeps an entry's first
// bytes for the version list's header.
class CheckSink final : public lzh::ByteSink {
 public:
  bool Write(const std::uint8_t* data, std::size_t size) override {
    for (std::size_t i = 0; i < size && held_ < sizeof head_; ++i) head_[held_++] = static_cast<char>(data[i]);
    return AdvanceProgress(size);
  }
  // The bytes began with the version list's header (the applier reads the rest).
  bool BeginsAsVersionList() const { return held_ == sizeof head_ && std::memcmp(head_, "TVER 1\r\n", 8) == 0; }

 private:
  char head_[8];
  std::size_t held_ = 0;
};

// An entry as the check pass found it: what the extraction pass must meet again.
struct CheckedEntry {
  std::uint64_t size;
  std::uint16_t crc;
};

struct Package {
  const std::uint8_t* archive = nullptr;  // inside this process's own image
  std::uint32_t size = 0;
  ExtractOptions options;
  ChosenOptions chosen;
  std::uint64_t claimedBytes = 0;  // the entries' original sizes as their headers claim them
  std::uint32_t entries = 0;       // counted by the first pass
  CheckedEntry* checked = nullptr;  // one per entry, filled by the check pass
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

enum Pass {
  kHeaderPass,   // headers only, and "$" decoded: the options and the claimed sizes
  kCheckPass,    // every entry decoded and its CRC compared, nothing written
  kExtractPass,  // every entry but "$" written into the folder
};

// One walk over the archive. Every pass applies every check of the entries
// to the bytes it reads: under Wine another process can change even a
// mapped image's bytes, and on Windows a network share's server can, so
// what is written must pass the checks as it is written.
void WalkPackage(Package& package, Pass pass, ProgressWindow* window = nullptr) {
  HWND owner = window ? window->Window() : nullptr;
  lzh::MemorySource source(package.archive, package.size);
  lzh::ArchiveReader reader(source);
  lzh::EntryHeader header;
  PackageEntryCheck check;
  bool hasOptions = false;
  std::uint64_t claimed = 0;
  std::uint32_t index = 0;
  wchar_t* name = new wchar_t[kMaxFolderPath];
  for (;; ++index) {
    const lzh::ArchiveStatus next = reader.Next(header);
    if (next == lzh::ArchiveStatus::kEnd) break;
    if (next != lzh::ArchiveStatus::kOk) Fail(owner, kDamagedPackage);
    // The pages read now may not be those the check read (another process
    // under Wine, a share's server or a removable drive on Windows): each
    // entry is extracted only with the size and CRC the check found for it.
    if (pass != kHeaderPass) {
      if (index >= package.entries) Fail(owner, kDamagedPackage);
      CheckedEntry& entry = package.checked[index];
      if (pass == kCheckPass) entry = {header.originalSize, header.crc};
      else if (entry.size != header.originalSize || entry.crc != header.crc) Fail(owner, kDamagedPackage);
    }
    switch (check.Check(header)) {
      case PackageRefusal::kNone: break;
      case PackageRefusal::kFolderOrLink: Fail(owner, kFolderOrLink);
      case PackageRefusal::kBadName: Fail(owner, kBadName);
      case PackageRefusal::kSameName: Fail(owner, kSameName);
    }
    if (!ToWide(header.name, name, kMaxFolderPath)) Fail(owner, kBadName);
    const bool isOptions = header.name == kOptionsEntryName;
    lzh::ArchiveStatus data;
    if (isOptions && (hasOptions || pass != kHeaderPass)) {
      // Read once, in the first pass; never written.
      data = reader.Skip();
    } else if (isOptions) {
      hasOptions = true;
      OptionsSink text;
      data = reader.Extract(text);
      if (data == lzh::ArchiveStatus::kOk && !ParseExtractOptions(text.Text(), package.options))
        Fail(owner, kNoCommand);
      if (data == lzh::ArchiveStatus::kWriteFailed) Fail(owner, kNoCommand);  // larger than any options text
    } else {
      claimed += header.originalSize;
      if (claimed < header.originalSize || (pass != kHeaderPass && claimed > package.claimedBytes))
        Fail(owner, kDamagedPackage);  // sizes that add up past 64 bits, or grew since the first pass
      if (pass == kHeaderPass) {
        data = reader.Skip();
        AdvanceProgress(0);  // the window's messages
      } else if (pass == kCheckPass) {
        window->SetFileName(name);
        CheckSink counted;
        data = reader.Extract(counted);
        // The version list: within the applier's bound, its header first.
        if (data == lzh::ArchiveStatus::kOk && IsVersionListName(header.name) &&
            (header.originalSize > kVersionListReadLimit || !counted.BeginsAsVersionList()))
          Fail(owner, kDamagedPackage);
      } else {
        window->SetFileName(name);
        if (lstrlenW(madeFolder->Path()) + 1 + lstrlenW(name) >= kMaxFolderPath) Fail(owner, kPathTooLong);
        // The folder is new and every name in it unique: a file that is there
        // already was put there by someone else.
        HANDLE file = madeFolder->CreateFileIn(name);
        if (file == INVALID_HANDLE_VALUE) Fail(owner, kWriteFailed);
        FileSink sink(file, AdvanceProgress);
        data = reader.Extract(sink);
        FILETIME written;
        const bool timed =
            data == lzh::ArchiveStatus::kOk && LastWriteTimeOf(header, written) && SetFileTime(file, nullptr, nullptr, &written);
        const bool closed = CloseHandle(file);
        if (data == lzh::ArchiveStatus::kOk && (!timed || !closed)) data = lzh::ArchiveStatus::kWriteFailed;
      }
    }
    if (window && window->Cancelled()) Cancel();
    if (data == lzh::ArchiveStatus::kUnsupported) Fail(owner, kUnknownMethod);
    if (data == lzh::ArchiveStatus::kWriteFailed) Fail(owner, kWriteFailed);
    if (data != lzh::ArchiveStatus::kOk) Fail(owner, kDamagedPackage);
  }
  delete[] name;
  if (pass != kHeaderPass && index != package.entries) Fail(owner, kDamagedPackage);
  if (pass == kHeaderPass) {
    if (!hasOptions) Fail(nullptr, kNoCommand);
    package.entries = index;
    package.checked = new CheckedEntry[index];
    package.claimedBytes = claimed;
    package.chosen = ChooseExtractOptions(package.options, japaneseUser);
  }
  // The command: a plain name of an entry of the package. After the
  // extraction pass that entry is written: every entry the check passed was,
  // or the stub has failed.
  const std::string_view command = package.chosen.command;
  if (!IsPlainFileName(command) || !check.Holds(command))
    Fail(owner, kNoCommand);
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) sys.SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

bool IsExistingFolder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TemporaryFolder(wchar_t* base) {
  const DWORD length = GetTempPathW(kMaxFolderPath, base);
  return length != 0 && length < static_cast<DWORD>(kMaxFolderPath);
}

// The folder under which the fresh folder is made: $InstallDir, or the
// user's temporary folder when it is empty or no folder here (the package
// carries the temporary folder of the machine it was made on, which another
// machine or account seldom has); asked for unless the flag says not to.
// True when it is $InstallDir or the temporary folder as the package chose it.
bool ChooseBaseFolder(const ChosenOptions& chosen, wchar_t* base) {
  if (!ToWide(chosen.installDir, base, kMaxFolderPath) || !base[0] || !IsExistingFolder(base))
    if (!TemporaryFolder(base)) base[0] = 0;
  if ((chosen.flag & kFlagNoFolderPrompt) || !sys.MessageBoxW) return true;  // silent: no prompt either

  wchar_t* title = new wchar_t[kMaxFolderPath];
  if (!ToWide(chosen.installTitle, title, kMaxFolderPath)) title[0] = 0;
  BROWSEINFOW browse = {};
  browse.lpszTitle = title;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = BrowseCallback;
  browse.lParam = reinterpret_cast<LPARAM>(base);
  PIDLIST_ABSOLUTE chosenFolder = sys.SHBrowseForFolderW(&browse);
  delete[] title;
  if (!chosenFolder) ExitProcess(kExitCancelled);
  const BOOL ok = sys.SHGetPathFromIDListW(chosenFolder, base);
  sys.ILFree(chosenFolder);
  if (!ok) Fail(nullptr, kNoFolder);
  return false;
}

// Refuses, before anything is decoded, a package whose entries claim more
// bytes than the drive of base has free for this user.
void CheckFreeSpace(const Package& package, const wchar_t* base) {
  ULARGE_INTEGER available;
  if (GetDiskFreeSpaceExW(base, &available, nullptr, nullptr) && package.claimedBytes > available.QuadPart)
    Fail(nullptr, kNoSpace);
}

// Starts the command by its full path inside the folder (no search of any
// kind), with the folder as its current folder.
UINT RunCommand(const ChosenOptions& chosen, ExtractionFolder& folder, const wchar_t* arguments) {
  wchar_t* path = new wchar_t[2 * kMaxFolderPath];
  lstrcpyW(path, folder.Path());
  const int length = lstrlenW(path);
  path[length] = L'\\';
  ToWide(chosen.command, path + length + 1, kMaxFolderPath);  // converted once already
  SHELLEXECUTEINFOW execute = {};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpFile = path;
  execute.lpParameters = arguments;
  execute.lpDirectory = folder.Path();
  execute.nShow = SW_SHOWNORMAL;
  if (!sys.ShellExecuteExW(&execute)) Fail(nullptr, kStartFailed);
  delete[] path;
  const bool wait = chosen.flag & (kFlagWaitForCommand | kFlagRemoveFolder);
  madeFolder = nullptr;  // from here on the folder stays unless the flag says otherwise
  if (!execute.hProcess) return kExitDone;  // nothing to wait for: the folder stays for what was opened
  DWORD code = kExitDone;
  if (wait) {
    WaitForSingleObject(execute.hProcess, INFINITE);
    GetExitCodeProcess(execute.hProcess, &code);
  }
  CloseHandle(execute.hProcess);
  if (wait && (chosen.flag & kFlagRemoveFolder) && !folder.Remove()) Fail(nullptr, kRemoveFailed);
  return code;
}

}  // namespace

extern "C" void WINAPI SfxMain() {
  // Before anything can load a DLL: only the system folder is searched, never
  // the folder the package was downloaded into.
  if (!LoadSystemCalls()) ExitProcess(kExitSystem);
  japaneseUser = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  // Handed on to the command as they came; with /S no window is shown.
  const wchar_t* arguments = OwnArguments();
  if (IsSilent(arguments)) sys.MessageBoxW = nullptr;

  Package package;
  OpenPackage(package);
  wchar_t* texts = new wchar_t[2 * kMaxFolderPath];
  wchar_t* cancel = texts + kMaxFolderPath;
  OwnText(kCaptionText, texts, kMaxFolderPath);
  OwnText(kCancelText, cancel, kMaxFolderPath);
  // The windows, the folder prompt and ShellExecuteExW want COM on this thread.
  sys.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ExtractionFolder folder;
  {
    // Shown before the first pass (walking a package of many entries takes
    // a while), under the stub's own caption until "$" gives $WindowTitle and
    // says whether it is wanted at all. The bar runs once through the check
    // and once through the writing.
    ProgressWindow window(sys.MessageBoxW != nullptr, texts, cancel);
    progress = &window;
    WalkPackage(package, kHeaderPass, &window);
    const ChosenOptions& chosen = package.chosen;
    if (!(chosen.flag & kFlagShowProgress)) window.Hide();
    if (ToWide(chosen.windowTitle, texts, kMaxFolderPath)) window.SetCaption(texts);
    window.SetTotal(2 * package.claimedBytes);

    wchar_t* base = new wchar_t[kMaxFolderPath];
    const bool packagesOwn = ChooseBaseFolder(chosen, base);
    if (!base[0]) Fail(nullptr, kNoFolder);
    CheckFreeSpace(package, base);

    WalkPackage(package, kCheckPass, &window);
    if (!folder.Create(base)) {
      // $InstallDir may exist but refuse this user: the user's own temporary
      // folder then, as for a missing one; and any base on a file system
      // without ACLs when elevated.
      if ((!packagesOwn && !folder.WithoutAcls()) || !TemporaryFolder(base)) Fail(window.Window(), kNoFolder);
      CheckFreeSpace(package, base);
      if (!folder.Create(base)) Fail(window.Window(), kNoFolder);
    }
    madeFolder = &folder;
    WalkPackage(package, kExtractPass, &window);
    progress = nullptr;
  }
  ExitProcess(RunCommand(package.chosen, folder, arguments));
}
