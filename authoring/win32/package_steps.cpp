#include "authoring/win32/package_steps.h"

#include <string>
#include <vector>

#include "authoring/core/archive_commands.h"
#include "authoring/core/extract_options_file.h"
#include "authoring/core/listed_file_checks.h"
#include "authoring/win32/authoring_state.h"
#include "authoring/win32/file_dialog.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/project_storage.h"
#include "authoring/win32/wide_ui.h"
#include "authoring/win32/unlha.h"
#include "common/description_format.h"
#include "common/file_bytes.h"
#include "common/path_text.h"
#include "common/win32/wide_text.h"

namespace {
constexpr char kArchiveFilter[] = "lhaFile(*.lzh)\0*.lzh\0ALLFile(*.*)\0*.*\0";
constexpr char kArchiverCaption[] = "UNLHA32.DLL";
constexpr char kOpenDialogTitle[] = "自己解答する圧縮ファイル";

// The report of the last call; 16 KiB, so not on the stack.
ArchiverReport g_report;

// The package of an ALL作成 while it is built. Its adds go into a fresh
// archive of a name of its own beside the package, never into an archive
// that is already there, and the package takes the place of NAME.exe only
// once it is whole; a build that stops removes both fresh files.
struct PackageInProgress {
  bool active = false;
  std::string executable;       // NAME.exe, the package
  std::string freshArchive;     // what the adds fill
  std::string freshExecutable;  // what its convert makes
};
PackageInProgress g_package;

DWORD AttributesOf(std::string_view path) {
  const WidePath wide(path);
  return wide.Ok() ? GetFileAttributesW(wide.CStr()) : INVALID_FILE_ATTRIBUTES;
}

bool DeleteFileAt(std::string_view path) {
  const WidePath wide(path);
  return wide.Ok() && DeleteFileW(wide.CStr());
}

// One call of the archiver. A failure shows its report and ends the build.
bool CallArchiver(HWND owner, const CommandLineText& line) {
  g_report.Clear();
  const int result = Unlha(owner, line.CStr(), g_report.Data(), ArchiverReport::Size());
  g_report.Terminate();
  if (result == 0) return true;
  std::string text = g_report.Empty() ? std::string("圧縮ライブラリの処理に失敗しました。") : g_report.Str();
  text += "\r\n\r\n(UNLHA32.DLL の結果: " + std::to_string(result) + ")";
  ShowMessage(owner, text, kArchiverCaption, MB_OK | MB_ICONWARNING);
  return false;
}

// The archive the adds name: the package's fresh one while an ALL作成
// builds, otherwise the stem of the chosen archive path.
std::string_view StemOfAdds() {
  if (g_package.active) return g_package.freshArchive;
  return g_model.archivePath.View().substr(0, g_model.archiveStemLength);
}

bool AddToArchive(HWND owner, std::string_view filePath) {
  return CallArchiver(owner, AddCommandLine(StemOfAdds(), filePath));
}

bool AddFromStartFolderTo(HWND owner, std::string_view stem, const char* name) {
  return CallArchiver(owner, AddCommandLine(stem, ListedFilePath(g_model.startFolder.View(), name).View()));
}

bool AddFromStartFolder(HWND owner, const char* name) { return AddFromStartFolderTo(owner, StemOfAdds(), name); }

bool ChooseArchiveFile(HWND owner, const char* title, FileDialogKind kind, Text256& chosen) {
  switch (ChooseFile(owner, kind, std::string_view(kArchiveFilter, sizeof kArchiveFilter), title, "ﾌｧｲﾙｴﾗｰ",
                     chosen)) {
    case FileChoice::kChosen: return true;
    // A path longer than the buffer is refused, not taken as a cancel.
    case FileChoice::kTooLong: ShowFileOpenError(owner); return false;
    default: return false;
  }
}

ListedPath KindOfListedPath(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return ListedPath::kNothing;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? ListedPath::kFolder : ListedPath::kFile;
}

// Two rows of one name, a file of the package's own names or a deleted
// file stop; new names of pairs that are not listed ask first.
bool CheckFileList(HWND owner, const FileListRows& rows) {
  const ListedFileProblems problems = CheckListedFiles(rows, g_model.exchangeTable, KindOfListedPath);
  if (problems.MustStop()) {
    ShowMessage(owner, StopMessage(problems), kListCheckCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (problems.NeedsConfirmation())
    return ShowMessage(owner, ConfirmationQuestion(problems), kListCheckCaption,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
  return true;
}

bool ConvertChosenArchive(HWND owner, std::string_view archivePath) {
  return CallArchiver(owner, ConvertCommandLine(archivePath));
}

constexpr char kSaveDialogTitle[] = "圧縮ファイル名";
constexpr char kPackageNameCaption[] = "パッケージの名前";

// The file list checked, then the save dialog. A name whose archive or
// package would be a listed file or one of the start folder's package files
// is refused before anything is written.
bool ChooseCheckedArchive(HWND owner, const FileListRows& rows, Text256& chosen, PackageNames& names) {
  if (!CheckFileList(owner, rows)) return false;
  if (!ChooseArchiveFile(owner, kSaveDialogTitle, FileDialogKind::kSave, chosen)) return false;
  names = PackageNamesOf(chosen.View());
  const std::vector<std::string> clashes =
      PackageNameClashes(rows, g_model.startFolder.View(), names.archive, names.executable);
  if (!clashes.empty()) {
    ShowMessage(owner, PackageNameMessage(clashes), kPackageNameCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

void RememberArchivePath(const Text256& chosen) {
  g_model.archivePath.Store(chosen.View());
  g_model.archiveStemLength = ArchiveStemLength(g_model.archivePath.View());
}

bool PackListedFiles(HWND owner, const FileListRows& rows) {
  const int count = rows.Count();
  for (int row = 0; row < count; ++row) {
    const Text256 name = rows.Cell(row, 0);
    const Text256 folder = rows.Cell(row, 1);
    if (!AddToArchive(owner, ListedFilePath(folder.View(), name.View()).View())) return false;
  }
  return true;
}

// As a Windows program asks before it overwrites a file; いいえ is the default.
bool MayReplaceExisting(HWND owner, const std::string& executable) {
  if (AttributesOf(executable) == INVALID_FILE_ATTRIBUTES) return true;
  const std::string question = executable + " は既にあります。\r\n置き換えますか？";
  return ShowMessage(owner, question, kPackageNameCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// A fresh archive and the package its convert makes, in the package's folder
// under a short name of our own ("~stv" and four hex digits) that neither
// file has yet. False when no such name fits or is free.
bool ChooseFreshNames(const std::string& executable, PackageInProgress& package) {
  const std::string folder = executable.substr(0, executable.size() - NameOfPath(executable).size());
  const unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
  for (unsigned attempt = 0; attempt < 256; ++attempt) {
    const unsigned number = seed + attempt * 0x9E37u;
    std::string archive = folder + "~stv";
    for (int shift = 12; shift >= 0; shift -= 4) archive += "0123456789ABCDEF"[(number >> shift) & 0xF];
    archive += ".lzh";
    if (archive.size() > Text256::kCapacity) return false;
    const PackageNames fresh = PackageNamesOf(archive);
    if (AttributesOf(fresh.archive) != INVALID_FILE_ATTRIBUTES ||
        AttributesOf(fresh.executable) != INVALID_FILE_ATTRIBUTES)
      continue;
    package.executable = executable;
    package.freshArchive = fresh.archive;
    package.freshExecutable = fresh.executable;
    return true;
  }
  return false;
}
}  // namespace

bool ChooseArchiveAndPackListedFiles(MainWindowParts parts) {
  const HWND owner = parts.window;
  const ListViewRows rows(parts.list);
  Text256 chosen;
  PackageNames names;
  if (!ChooseCheckedArchive(owner, rows, chosen, names)) return false;
  RememberArchivePath(chosen);
  return PackListedFiles(owner, rows);
}

bool ChoosePackageAndPackListedFiles(MainWindowParts parts) {
  const HWND owner = parts.window;
  const ListViewRows rows(parts.list);
  Text256 chosen;
  PackageNames names;
  if (!ChooseCheckedArchive(owner, rows, chosen, names)) return false;
  if (!MayReplaceExisting(owner, names.executable)) return false;
  PackageInProgress package;
  if (!ChooseFreshNames(names.executable, package)) {
    ShowMessage(owner, "作業用の圧縮ファイルを作れませんでした。短い名前のフォルダを指定してください。\r\n" + names.executable,
            "ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
    return false;
  }
  RememberArchivePath(chosen);
  g_package = package;
  g_package.active = true;
  return PackListedFiles(owner, rows);
}

bool PackApplierFiles(HWND owner) {
  return AddFromStartFolder(owner, kApplierProgramName) && AddFromStartFolder(owner, kDescriptionFileName);
}

bool WriteExtractOptions(HWND owner) {
  Text256 temporaryFolder;
  WidePath wide;
  const DWORD length = GetTempPathW(wide.Size(), wide.Data());
  // A folder that does not fit, or that code page 932 cannot spell, is left
  // out rather than cut: the stub then takes the user's temporary folder itself.
  if (length == 0 || length >= static_cast<DWORD>(wide.Size()) || !StoreWide(wide.View(), temporaryFolder))
    temporaryFolder.Clear();
  const std::string path = JoinPath(g_model.startFolder.View(), kExtractOptionsFileName);
  if (!WriteFileReplacing(path, FormatExtractOptions(temporaryFolder.View()))) {
    ShowFileOpenError(owner);
    return false;
  }
  return true;
}

bool PackExtractOptions(HWND owner) { return AddFromStartFolder(owner, kExtractOptionsFileName); }

bool ConvertArchive(HWND owner) {
  if (!ConvertChosenArchive(owner, g_package.freshArchive)) return false;
  const WidePath made(g_package.freshExecutable), package(g_package.executable);
  if (!made.Ok() || !package.Ok() ||
      !MoveFileExW(made.CStr(), package.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string text = "パッケージを書き込めませんでした。ほかのプログラムが使っているか、書き込みが禁止されています。\r\n" +
                             g_package.executable;
    ShowMessage(owner, text, "ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!DeleteFileAt(g_package.freshArchive)) {
    ShowMessage(owner, "圧縮ファイルを削除できませんでした。\r\n" + g_package.freshArchive, "ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
    return false;
  }
  g_package = PackageInProgress();
  return true;
}

void DiscardUnfinishedPackage() {
  if (!g_package.active) return;
  DeleteFileAt(g_package.freshArchive);
  DeleteFileAt(g_package.freshExecutable);
  g_package = PackageInProgress();
}

bool ChooseAndConvertArchive(HWND owner) {
  Text256 chosen;
  if (!ChooseArchiveFile(owner, kOpenDialogTitle, FileDialogKind::kOpen, chosen)) return false;
  return ConvertChosenArchive(owner, chosen.View());
}

bool ArchiveChosen() { return !g_model.archivePath.Empty(); }

bool ChooseArchivePackOptionsAndConvert(HWND owner) {
  Text256 chosen;
  if (!ChooseArchiveFile(owner, kOpenDialogTitle, FileDialogKind::kOpen, chosen)) return false;
  const std::string_view path = chosen.View();
  if (!AddFromStartFolderTo(owner, path.substr(0, ArchiveStemLength(path)), kExtractOptionsFileName)) return false;
  return ConvertChosenArchive(owner, PackageNamesOf(path).archive);
}
