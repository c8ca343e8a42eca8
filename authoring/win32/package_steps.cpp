#include "authoring/win32/package_steps.h"

#include <string>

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

// The report of the last call; 16 KiB, so not on the stack.
ArchiverReport g_report;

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

bool AddToArchive(HWND owner, std::string_view filePath) {
  const std::string_view stem = g_model.archivePath.View().substr(0, g_model.archiveStemLength);
  return CallArchiver(owner, AddCommandLine(stem, filePath));
}

bool AddFromStartFolder(HWND owner, const char* name) {
  return AddToArchive(owner, ListedFilePath(g_model.startFolder.View(), name).View());
}

bool ChooseArchiveFile(HWND owner, const char* title, FileDialogKind kind, Text256& chosen) {
  switch (ChooseFile(owner, kind, std::string_view(kArchiveFilter, sizeof kArchiveFilter), title, "ﾌｧｲﾙｴﾗｰ",
                     chosen)) {
    case FileChoice::kChosen: return true;
    // A path longer than the buffer is refused, not taken as a cancel.
    case FileChoice::kTooLong: ShowFileOpenError(owner); return false;
    default: return false;
  }
}

bool IsExistingFile(const std::string& path) {
  const WidePath wide(path);
  const DWORD attributes = wide.Ok() ? GetFileAttributesW(wide.CStr()) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Two rows of one name, a file of the package's own names or a deleted
// file stop; new names of pairs that are not listed ask first.
bool CheckFileList(HWND owner, const FileListRows& rows) {
  const ListedFileProblems problems = CheckListedFiles(rows, g_model.exchangeTable, IsExistingFile);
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
}  // namespace

bool ChooseArchiveAndPackListedFiles(MainWindowParts parts) {
  const HWND owner = parts.window;
  const ListViewRows rows(parts.list);
  if (!CheckFileList(owner, rows)) return false;
  Text256 chosen;
  if (!ChooseArchiveFile(owner, "圧縮ファイル名", FileDialogKind::kSave, chosen)) return false;
  g_model.archivePath.Store(chosen.View());
  g_model.archiveStemLength = ArchiveStemLength(g_model.archivePath.View());

  const int count = rows.Count();
  for (int row = 0; row < count; ++row) {
    const Text256 name = rows.Cell(row, 0);
    const Text256 folder = rows.Cell(row, 1);
    if (!AddToArchive(owner, ListedFilePath(folder.View(), name.View()).View())) return false;
  }
  return true;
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
  if (!ConvertChosenArchive(owner, g_model.archivePath.View())) return false;
  const ConvertedArchiveName leftBehind = ConvertedArchiveNameOf(g_model.archivePath.View());
  const WidePath wideLeftBehind(leftBehind.View());
  if (!DeleteFileW(wideLeftBehind.CStr())) {
    const DWORD error = GetLastError();
    // Nothing there to delete is no failure.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      const std::string text = "圧縮ファイルを削除できませんでした。\r\n" + leftBehind.Str();
      ShowMessage(owner, text, "ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  return true;
}

bool ChooseAndConvertArchive(HWND owner) {
  Text256 chosen;
  if (!ChooseArchiveFile(owner, "自己解答する圧縮ファイル", FileDialogKind::kOpen, chosen)) return false;
  return ConvertChosenArchive(owner, chosen.View());
}
