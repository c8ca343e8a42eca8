#include "authoring/win32/package_steps.h"

#include <optional>
#include <string>
#include <vector>

#include "authoring/core/archive_commands.h"
#include "authoring/core/extract_options_file.h"
#include "authoring/core/listed_file_checks.h"
#include "authoring/core/package_plan.h"
#include "authoring/win32/file_dialog.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/old_version_files.h"
#include "authoring/win32/project_storage.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "authoring/win32/unlha.h"
#include "common/description_format.h"
#include "common/file_bytes.h"
#include "common/file_layer.h"
#include "common/path_text.h"
#include "common/win32/wide_text.h"
#include "common/win32/file_layer_win32.h"

namespace {
constexpr UINT kOpenDialogTitle = IDS_CONVERT_OPEN_TITLE;
// A file read whole for a delta, in this 32-bit process: an old file over
// the encoder's limit gets no delta and is not read; a new file beyond this
// stops the build as one that cannot be read.
constexpr std::uint64_t kMaxDeltaFileBytes = std::uint64_t{1} << 30;

void ShowPathError(HWND owner, UINT text, std::string_view path) {
  ShowMessage(owner, UiString(text, WideOf(path)), UiString(IDS_FILE_ERROR_CAPTION), MB_OK | MB_ICONWARNING);
}

bool IsThere(const std::string& path) { return KindOfFileAt(path) != FileKind::kNone; }

// One call of the archiver, its report in the session. A failure shows
// the report and ends the build.
bool CallArchiver(MainWindowParts parts, const CommandLineText& line) {
  ArchiverReport& report = parts.session->report;
  report.Clear();
  const int result = Unlha(parts.window, line.CStr(), report.Data(), ArchiverReport::Size());
  report.Terminate();
  if (result == 0) return true;
  std::wstring text = report.Empty() ? UiString(IDS_ARCHIVER_FAILED) : WideOf(report.View());
  text += UiString(IDS_ARCHIVER_RESULT, std::to_wstring(result));
  ShowMessage(parts.window, text, UiString(IDS_ARCHIVER_CAPTION), MB_OK | MB_ICONWARNING);
  return false;
}

// The archive the adds name: the package's fresh one while an ALL作成
// builds, otherwise the stem of the chosen archive path.
std::string_view StemOfAdds(const AuthoringSession& session) {
  if (session.package.active) return session.package.freshArchive;
  return session.model.archivePath.View().substr(0, session.model.archiveStemLength);
}

bool AddToArchive(MainWindowParts parts, std::string_view filePath) {
  return CallArchiver(parts, AddCommandLine(StemOfAdds(*parts.session), filePath));
}

bool AddFromStartFolderTo(MainWindowParts parts, std::string_view stem, const char* name) {
  return CallArchiver(parts,
                      AddCommandLine(stem, ListedFilePath(parts.session->model.startFolder.View(), name).View()));
}

bool AddFromStartFolder(MainWindowParts parts, const char* name) {
  return AddFromStartFolderTo(parts, StemOfAdds(*parts.session), name);
}

bool ChooseArchiveFile(HWND owner, UINT title, FileDialogKind kind, Text256& chosen) {
  switch (ChooseFile(owner, kind, IDS_ARCHIVE_FILTER, title, IDS_FILE_ERROR_CAPTION, chosen)) {
    case FileChoice::kChosen: return true;
    // A path longer than the buffer is refused, not taken as a cancel.
    case FileChoice::kTooLong: ShowFileOpenError(owner); return false;
    default: return false;
  }
}

ListedPath KindOfListedPath(const std::string& path) {
  switch (KindOfFileAt(path)) {
    case FileKind::kFile: return ListedPath::kFile;
    case FileKind::kFolder: return ListedPath::kFolder;
    default: return ListedPath::kNothing;
  }
}

// Two rows of one name, a file of the package's own names or a deleted
// file stop; new names of pairs that are not listed ask first.
bool CheckFileList(HWND owner, const AuthoringModel& model, const FileListRows& rows) {
  const ListedFileProblems problems = CheckListedFiles(rows, model.exchangeTable, KindOfListedPath);
  if (problems.MustStop()) {
    ShowMessage(owner, StopMessage(problems), kListCheckCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (problems.NeedsConfirmation())
    return ShowMessage(owner, ConfirmationQuestion(problems), kListCheckCaption,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
  return true;
}

// The text of "$InstallDir=": the author's temporary folder. A folder that
// does not fit, or that code page 932 cannot spell, is left out rather than
// cut: the stub then takes the user's temporary folder itself.
Text256 TemporaryFolderText() {
  Text256 temporaryFolder;
  WidePath wide;
  const DWORD length = GetTempPathW(wide.Size(), wide.Data());
  if (length == 0 || length >= static_cast<DWORD>(wide.Size()) || !StoreWide(wide.View(), temporaryFolder))
    temporaryFolder.Clear();
  return temporaryFolder;
}

// The plan's checks, shown as CheckFileList shows the list's: a stop, or
// the question whether to go on; an old version that gets no delta is said
// first.
bool CheckPlan(HWND owner, const PackagePlan& plan) {
  if (plan.MustStop()) {
    ShowMessage(owner, PlanStopMessage(plan), kListCheckCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!plan.notes.empty()) ShowMessage(owner, PlanNotesMessage(plan), kListCheckCaption, MB_OK | MB_ICONINFORMATION);
  if (plan.NeedsConfirmation())
    return ShowMessage(owner, ConfirmationQuestion(plan.listProblems), kListCheckCaption,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
  return true;
}

// A made entry's file in the start folder, where its add takes it from:
// written unless it already holds those bytes (Tarvelmond.txt, written by
// the build's first step).
bool WriteMadeFile(MainWindowParts parts, const PlannedEntry& entry) {
  const std::string path = JoinPath(parts.session->model.startFolder.View(), entry.name);
  const std::optional<std::string> there = ReadFileBytes(path, entry.bytes.size() + 1);
  if (there && *there == entry.bytes) return true;
  if (!WriteFileReplacing(path, entry.bytes)) {
    ShowFileOpenError(parts.window);
    return false;
  }
  return true;
}

// A made file timed by another (a delta, by its new file) takes that
// file's last-write time, which the add then gives its entry.
bool TimeMadeFile(MainWindowParts parts, const PlannedEntry& entry) {
  if (entry.timeOf.empty()) return true;
  const WidePath from(entry.timeOf), made(JoinPath(parts.session->model.startFolder.View(), entry.name));
  FILETIME time;
  const FileHandle source = HoldHandle(from.Ok() ? CreateFileW(from.CStr(), FILE_READ_ATTRIBUTES,
                                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                                nullptr, OPEN_EXISTING, 0, nullptr)
                                                  : INVALID_HANDLE_VALUE);
  bool timed = source.Valid() && GetFileTime(AsHandle(source), nullptr, nullptr, &time);
  const FileHandle target = HoldHandle(timed && made.Ok() ? CreateFileW(made.CStr(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                                        OPEN_EXISTING, 0, nullptr)
                                                          : INVALID_HANDLE_VALUE);
  timed = target.Valid() && SetFileTime(AsHandle(target), nullptr, nullptr, &time);
  if (!timed) ShowFileOpenError(parts.window);
  return timed;
}

bool IsDeltaEntry(const PlannedEntry& entry) {
  return entry.name.size() > 4 && entry.name.compare(0, 2, "~d") == 0 &&
         entry.name.compare(entry.name.size() - 4, 4, ".dlt") == 0;
}

// Every entry of the plan into the package's fresh archive, in its order.
bool PackPlannedEntries(MainWindowParts parts, const PackagePlan& plan) {
  for (const PlannedEntry& entry : plan.entries) {
    switch (entry.source) {
      case PlannedSource::kListedFile:
        if (!AddToArchive(parts, entry.listedPath)) return false;
        break;
      case PlannedSource::kMadeFile:
        if (!WriteMadeFile(parts, entry)) return false;
        if (IsDeltaEntry(entry)) {
          // The delta is the build's own file: gone from the start folder once packed.
          const bool added = TimeMadeFile(parts, entry) && AddFromStartFolder(parts, entry.name.c_str());
          RemoveFileAt(JoinPath(parts.session->model.startFolder.View(), entry.name));
          if (!added) return false;
          break;
        }
        [[fallthrough]];
      case PlannedSource::kApplier:
        if (!AddFromStartFolder(parts, entry.name.c_str())) return false;
        break;
    }
  }
  return true;
}

bool ConvertChosenArchive(MainWindowParts parts, std::string_view archivePath) {
  return CallArchiver(parts, ConvertCommandLine(archivePath));
}

constexpr UINT kSaveDialogTitle = IDS_ARCHIVE_SAVE_TITLE;

// The file list checked, then the save dialog. A name whose archive or
// package would be a listed file or one of the start folder's package files
// is refused before anything is written.
bool ChooseCheckedArchive(HWND owner, const AuthoringModel& model, const FileListRows& rows, bool checked,
                          Text256& chosen, PackageNames& names) {
  if (!checked) return false;
  if (!ChooseArchiveFile(owner, kSaveDialogTitle, FileDialogKind::kSave, chosen)) return false;
  names = PackageNamesOf(chosen.View());
  const std::vector<std::string> clashes =
      PackageNameClashes(rows, model.startFolder.View(), names.archive, names.executable);
  if (!clashes.empty()) {
    ShowMessage(owner, WideOf(PackageNameMessage(clashes)), UiString(IDS_PACKAGE_NAME_CAPTION), MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

void RememberArchivePath(AuthoringModel& model, const Text256& chosen) {
  model.archivePath.Store(chosen.View());
  model.archiveStemLength = ArchiveStemLength(model.archivePath.View());
}

bool PackListedFiles(MainWindowParts parts, const FileListRows& rows) {
  const int count = rows.Count();
  for (int row = 0; row < count; ++row) {
    const Text256 name = rows.Cell(row, 0);
    const Text256 folder = rows.Cell(row, 1);
    if (!AddToArchive(parts, ListedFilePath(folder.View(), name.View()).View())) return false;
  }
  return true;
}

// As a Windows program asks before it overwrites a file; いいえ is the default.
bool MayReplaceExisting(HWND owner, const std::string& executable) {
  if (!IsThere(executable)) return true;
  return ShowMessage(owner, UiString(IDS_PACKAGE_EXISTS, WideOf(executable)), UiString(IDS_PACKAGE_NAME_CAPTION),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// A fresh archive and the package its convert makes, in the package's folder
// under a short name of our own ("~stv", hex digits, ".lzh"): the archive is
// made there new and empty by the file layer (no file another program put
// there is ever taken for it; the add fills an empty archive), and the
// package's name of that stem must be free too. False when no such name
// fits or is free.
bool ChooseFreshNames(const std::string& executable, PackageInProgress& package) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string archive;
    if (!CreateFileBesideAt(executable, "~stv", ".lzh", archive).Ok()) return false;
    if (archive.size() > Text256::kCapacity) {
      RemoveFileAt(archive);
      return false;
    }
    const PackageNames fresh = PackageNamesOf(archive);
    if (fresh.archive != archive || IsThere(fresh.executable)) {
      RemoveFileAt(archive);
      continue;
    }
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
  if (!ChooseCheckedArchive(owner, parts.session->model, rows, CheckFileList(owner, parts.session->model, rows), chosen,
                            names))
    return false;
  RememberArchivePath(parts.session->model, chosen);
  return PackListedFiles(parts, rows);
}

bool ChoosePackageAndPackPlannedEntries(MainWindowParts parts) {
  const HWND owner = parts.window;
  const ListViewRows rows(parts.list);
  const Text256 temporaryFolder = TemporaryFolderText();
  PackagePlanInputs inputs{rows, parts.session->model.titleBlock, parts.session->model.exchangeTable,
                           temporaryFolder.View(), KindOfListedPath};
  inputs.collectVersions = [&] { return MakeVersionListBytes(*parts.session, rows); };
  inputs.deltas = parts.session->model.oldVersions.deltasOnly;
  inputs.readFile = [](const std::string& path, std::uint64_t size) -> std::optional<std::string> {
    if (size >= kMaxDeltaFileBytes) return std::nullopt;  // more than this process can hold beside the encoder
    return ReadFileBytes(path, static_cast<std::size_t>(size) + 1);
  };
  const PackagePlan plan = PlanPackage(inputs);
  Text256 chosen;
  PackageNames names;
  if (!ChooseCheckedArchive(owner, parts.session->model, rows, CheckPlan(owner, plan), chosen, names)) return false;
  if (!MayReplaceExisting(owner, names.executable)) return false;
  PackageInProgress package;
  if (!ChooseFreshNames(names.executable, package)) {
    ShowPathError(owner, IDS_NO_FRESH_ARCHIVE, names.executable);
    return false;
  }
  RememberArchivePath(parts.session->model, chosen);
  parts.session->package = package;
  parts.session->package.active = true;
  return PackPlannedEntries(parts, plan);
}

bool PackApplierFiles(MainWindowParts parts) {
  return AddFromStartFolder(parts, kApplierProgramName) && AddFromStartFolder(parts, kDescriptionFileName);
}

bool WriteExtractOptions(MainWindowParts parts) {
  const Text256 temporaryFolder = TemporaryFolderText();
  const std::string path = JoinPath(parts.session->model.startFolder.View(), kExtractOptionsFileName);
  if (!WriteFileReplacing(path, FormatExtractOptions(temporaryFolder.View()))) {
    ShowFileOpenError(parts.window);
    return false;
  }
  return true;
}

bool PackExtractOptions(MainWindowParts parts) { return AddFromStartFolder(parts, kExtractOptionsFileName); }

bool ConvertArchive(MainWindowParts parts) {
  const HWND owner = parts.window;
  PackageInProgress& built = parts.session->package;
  if (!ConvertChosenArchive(parts, built.freshArchive)) return false;
  if (!MoveFileOver(built.freshExecutable, built.executable).Ok()) {
    ShowPathError(owner, IDS_PACKAGE_NOT_WRITTEN, built.executable);
    return false;
  }
  if (!RemoveFileAt(built.freshArchive).Ok()) {
    ShowPathError(owner, IDS_ARCHIVE_NOT_DELETED, built.freshArchive);
    return false;
  }
  built = PackageInProgress();
  return true;
}

void DiscardUnfinishedPackage(MainWindowParts parts) {
  PackageInProgress& built = parts.session->package;
  if (!built.active) return;
  RemoveFileAt(built.freshArchive);
  RemoveFileAt(built.freshExecutable);
  built = PackageInProgress();
}

bool ChooseAndConvertArchive(MainWindowParts parts) {
  Text256 chosen;
  if (!ChooseArchiveFile(parts.window, kOpenDialogTitle, FileDialogKind::kOpen, chosen)) return false;
  return ConvertChosenArchive(parts, chosen.View());
}

bool ArchiveChosen(MainWindowParts parts) { return !parts.session->model.archivePath.Empty(); }

bool ChooseArchivePackOptionsAndConvert(MainWindowParts parts) {
  Text256 chosen;
  if (!ChooseArchiveFile(parts.window, kOpenDialogTitle, FileDialogKind::kOpen, chosen)) return false;
  const std::string_view path = chosen.View();
  const std::string archive = PackageNamesOf(path).archive;
  // A typed name of no archive yet: the add makes one holding only "$",
  // which is no archive of the author's and goes again when a step fails.
  const bool madeHere = !archive.empty() && !IsThere(archive);
  if (AddFromStartFolderTo(parts, path.substr(0, ArchiveStemLength(path)), kExtractOptionsFileName) &&
      ConvertChosenArchive(parts, archive))
    return true;
  if (madeHere) RemoveFileAt(archive);
  return false;
}
