#include "authoring/win32/package_steps.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>

#include "authoring/core/archive_commands.h"
#include "authoring/core/extract_options_file.h"
#include "authoring/core/listed_file_checks.h"
#include "authoring/win32/authoring_state.h"
#include "authoring/win32/file_dialog.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/project_storage.h"
#include "authoring/win32/unlha.h"
#include "common/description_format.h"
#include "common/file_bytes.h"
#include "common/path_text.h"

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
  MessageBoxA(owner, text.c_str(), kArchiverCaption, MB_OK | MB_ICONWARNING);
  return false;
}

bool AddToArchive(HWND owner, std::string_view filePath) {
  const std::string_view stem = g_model.archivePath.View().substr(0, g_model.archiveStemLength);
  return CallArchiver(owner, AddCommandLine(stem, filePath));
}

bool AddFromStartFolder(HWND owner, const char* name) {
  return AddToArchive(owner, ListedFilePath(g_model.startFolder.View(), name).View());
}

bool ChooseArchiveFile(HWND owner, const char* title, BOOL(WINAPI* show)(OPENFILENAMEA*), Text256& chosen) {
  OPENFILENAMEA dialog = FileDialogOf(owner, kArchiveFilter, chosen, title);
  if (!show(&dialog)) {
    // A path longer than the buffer is refused, not taken as a cancel.
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowFileOpenError(owner);
    return false;
  }
  chosen.Terminate();
  return true;
}

bool IsExistingFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Two rows of one name, a file of the package's own names or a deleted
// file stop; new names of pairs that are not listed ask first.
bool CheckFileList(HWND owner, const FileListRows& rows) {
  const ListedFileProblems problems = CheckListedFiles(rows, g_model.exchangeTable, IsExistingFile);
  if (problems.MustStop()) {
    MessageBoxA(owner, StopMessage(problems).c_str(), kListCheckCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (problems.NeedsConfirmation())
    return MessageBoxA(owner, ConfirmationQuestion(problems).c_str(), kListCheckCaption,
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
  if (!ChooseArchiveFile(owner, "圧縮ファイル名", GetSaveFileNameA, chosen)) return false;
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
  const DWORD length = GetTempPathA(Text256::Size(), temporaryFolder.Data());
  // A folder that does not fit is left out rather than cut: the stub then
  // takes the user's temporary folder itself.
  if (length == 0 || length > Text256::kCapacity) temporaryFolder.Clear();
  temporaryFolder.Terminate();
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
  if (!DeleteFileA(leftBehind.CStr())) {
    const DWORD error = GetLastError();
    // Nothing there to delete is no failure.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      const std::string text = "圧縮ファイルを削除できませんでした。\r\n" + leftBehind.Str();
      MessageBoxA(owner, text.c_str(), "ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  return true;
}

bool ChooseAndConvertArchive(HWND owner) {
  Text256 chosen;
  if (!ChooseArchiveFile(owner, "自己解答する圧縮ファイル", GetOpenFileNameA, chosen)) return false;
  return ConvertChosenArchive(owner, chosen.View());
}
