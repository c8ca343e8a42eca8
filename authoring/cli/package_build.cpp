#include "authoring/cli/package_build.h"

#include <cstdio>
#include <memory>

#include "archiver/core/archive_name.h"
#include "archiver/core/file_entry.h"
#include "archiver/core/package_check.h"
#include "archiver/core/package_image.h"
#include "archiver/lzh/archive.h"
#include "authoring/cli/host_files.h"
#include "authoring/cli/project_paths.h"
#include "authoring/core/archive_commands.h"
#include "authoring/core/description_file.h"
#include "authoring/core/extract_options_file.h"
#include "authoring/core/listed_file_checks.h"
#include "authoring/core/memory_file_list.h"
#include "authoring/core/project_file.h"
#include "common/description_format.h"

namespace {

constexpr std::size_t kMaxProjectBytes = 64u << 20;
constexpr std::size_t kMaxStubBytes = 16u << 20;
constexpr const char* kStubFileName = "sfxstub.exe";
constexpr const char* kSignerProgram = "osslsigncode";

#ifdef _WIN32
constexpr bool kWindowsHost = true;
#else
constexpr bool kWindowsHost = false;
#endif

// One line "FILE: cause" on stderr.
int Fail(std::string_view file, std::string_view cause) {
  PrintErrorLine(std::string(file) + ": " + std::string(cause));
  return kBuildFailed;
}

// One file of the package: from the host's files, or made here.
struct PackageFile {
  std::string name;       // the entry's name
  std::string shown;      // how messages name it (code page 932)
  std::string hostPath;   // empty for a made one
  std::string bytes;      // a made one's bytes
};

// The time of Tarvelmond.txt and "$": SOURCE_DATE_EPOCH (whole seconds since
// 1970, as reproducible builds set it), else the project file's.
bool GeneratedTime(std::uint64_t projectTime, std::uint64_t& time, std::int64_t& unixSeconds, std::string& error) {
  const std::optional<std::string> epoch = HostEnvironment("SOURCE_DATE_EPOCH");
  if (!epoch) {
    time = projectTime;
    unixSeconds = static_cast<std::int64_t>(projectTime / 10000000) - 11644473600;
    return true;
  }
  std::int64_t seconds = 0;
  bool digits = !epoch->empty() && epoch->size() <= 12;
  for (char c : *epoch) {
    if (c < '0' || c > '9') digits = false;
    else seconds = seconds * 10 + (c - '0');
  }
  if (!digits) {
    error = "秒数 (0 以上の整数) ではありません: " + *epoch;
    return false;
  }
  time = FileTimeOfUnixInstant(seconds, 0);
  unixSeconds = seconds;
  return true;
}

std::string Percent(std::uint64_t part, std::uint64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%5.1f%%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 100.0);
  return text;
}

std::string ProgressLine(const AddedEntry& added) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%12llu -> %12llu ", static_cast<unsigned long long>(added.originalSize),
                static_cast<unsigned long long>(added.packedSize));
  return std::string(numbers) + Percent(added.packedSize, added.originalSize) + "  " + added.method + "  " +
         added.name;
}

// A listed file in messages: the project's path, and the host's beside it
// where it differs.
std::string ShownListedFile(const std::string& path, const std::string& hostPath) {
  const std::string shownHost = TextOfHostPath(hostPath);
  return shownHost == path ? path : path + " (" + shownHost + ")";
}

// The listed files by their host paths, checked as ALL作成 checks them.
bool ListedFiles(const BuildOptions& options, const std::string& project, const MemoryFileList& rows,
                 const ExchangeTable& table, std::vector<PackageFile>& files) {
  bool mapped = true;
  std::vector<std::string> hostPaths;
  for (int row = 0; row < rows.Count(); ++row) {
    const FilePathText path = ListedFilePath(rows.Cell(row, 1).View(), rows.Cell(row, 0).View());
    std::string hostPath, error;
    if (!HostPathOfProjectPath(path.View(), options.drives, kWindowsHost, hostPath, error)) {
      Fail(path.View(), error);
      mapped = false;
    }
    hostPaths.push_back(hostPath);
  }
  if (!mapped) return false;
  const ListedFileProblems problems = CheckListedFiles(rows, table, [&](const std::string& path) {
    std::string hostPath, error;
    if (!HostPathOfProjectPath(path, options.drives, kWindowsHost, hostPath, error)) return ListedPath::kNothing;
    return IsHostFile(hostPath) ? ListedPath::kFile : IsHostFolder(hostPath) ? ListedPath::kFolder : ListedPath::kNothing;
  });
  const auto report = [&](const std::vector<std::string>& paths, const char* problem) {
    for (const std::string& path : paths) {
      std::string hostPath, error;
      HostPathOfProjectPath(path, options.drives, kWindowsHost, hostPath, error);
      Fail(ShownListedFile(path, hostPath), problem);
    }
  };
  report(problems.sameNames, kSameNamesProblem);
  report(problems.badNames, kBadNamesProblem);
  report(problems.reservedNames, kReservedNamesProblem);
  report(problems.folders, kFoldersProblem);
  report(problems.missingFiles, kMissingFilesProblem);
  if (problems.MustStop()) return false;
  // ALL作成 asks whether to go on, No being the default answer; here --yes
  // answers Yes, and the question's lines are then only a warning.
  if (problems.NeedsConfirmation()) {
    const std::string shown = TextOfHostPath(project);
    for (const std::string& pair : problems.unlistedNewNames)
      if (!options.yes || !options.quiet) Fail(shown, std::string(kUnlistedNewNamesProblem) + ": " + pair);
    if (!options.yes) {
      Fail(shown, "作成を止めました (このまま作成するには --yes)");
      return false;
    }
  }
  // A file listed again is packed once, where ALL作成's adds leave it: at
  // its last row.
  std::size_t again = 0;
  for (int row = 0; row < rows.Count(); ++row) {
    if (again < problems.listedAgain.size() && problems.listedAgain[again] == row) {
      ++again;
      continue;
    }
    const FilePathText path = ListedFilePath(rows.Cell(row, 1).View(), rows.Cell(row, 0).View());
    files.push_back({std::string(EntryNameOfFile(path.View())), ShownListedFile(path.Str(), hostPaths[row]),
                     hostPaths[row], ""});
  }
  return true;
}

// The package's path: a new file or one that is none of the inputs.
bool CheckOutput(const std::string& output, const std::vector<std::string>& inputs) {
  const std::string shown = TextOfHostPath(output);
  if (IsHostFolder(output)) return Fail(shown, "フォルダです。パッケージのファイル名を指定してください"), false;
  if (!IsHostFolder(HostFolderOf(output))) return Fail(shown, "パッケージを置くフォルダがありません"), false;
  for (const std::string& input : inputs)
    if (SameHostFile(output, input)) return Fail(shown, "作成に使うファイルそのものです"), false;
  return true;
}

// Writes one entry; a failure is reported and ends the build.
bool AddEntry(const PackageFile& file, const lzh::NewEntry& entry, lzh::ByteSource& data, lzh::MemorySink& archive,
              const std::string& readError, AddedEntry& added) {
  std::string detail;
  const UnlhaResult result = WriteFileEntry(entry, data, archive, nullptr, added, detail);
  if (result == UnlhaResult::kOk) return true;
  if (result == UnlhaResult::kTooLarge) return Fail(file.shown, "4 GiB 以上のファイルは入りません"), false;
  return Fail(file.shown, "読めません: " + (readError.empty() ? detail : readError)), false;
}

// Every entry as the stub checks it before it extracts anything (and as the
// library's "s" checks it): a file the package names so that no user's
// machine could extract it is refused here.
bool CheckEntriesAsTheStubDoes(const lzh::MemorySink& archive, const std::vector<PackageFile>& files) {
  lzh::MemorySource in(archive.bytes);
  lzh::ArchiveReader reader(in);
  PackageEntryCheck check;
  for (const PackageFile& file : files) {
    lzh::EntryHeader header;
    if (reader.Next(header) != lzh::ArchiveStatus::kOk || reader.Skip() != lzh::ArchiveStatus::kOk)
      return Fail(file.shown, "書庫に入りません: " + reader.Error()), false;
    switch (check.Check(header)) {
      case PackageRefusal::kNone: break;
      case PackageRefusal::kBadName: return Fail(file.shown, "展開できない名前です"), false;
      case PackageRefusal::kSameName: return Fail(file.shown, "同じ名前のファイルが前にあります"), false;
      case PackageRefusal::kFolderOrLink: return Fail(file.shown, "フォルダかリンクです"), false;
    }
  }
  return true;
}

// The package of the stub and the archive, laid out as the library's "s"
// lays it out. A failure is reported: the stub's or the package's.
bool WritePackage(const std::string& stub, const std::string& stubShown, const lzh::MemorySink& archive,
                  OutputFile& package, const std::string& packageShown) {
  lzh::MemorySource in(archive.bytes);
  switch (WritePackageImage(reinterpret_cast<const std::uint8_t*>(stub.data()), stub.size(), in, package)) {
    case PackageImageStatus::kOk: return true;
    case PackageImageStatus::kBadStub: return Fail(stubShown, "自己解凍のスタブではありません"), false;
    case PackageImageStatus::kTooLarge: return Fail(packageShown, "書庫が 1 GiB を超えています"), false;
    default: return Fail(packageShown, "書き込めません: " + package.Error()), false;
  }
}

// ": " and the first line of the signer's output that says more than that
// it failed (its stdout says "Failed", its stderr why).
std::string SignerCause(const std::string& output) {
  std::size_t from = 0;
  while (from < output.size()) {
    std::size_t end = output.find_first_of("\r\n", from);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(from, end - from);
    if (!line.empty() && line != "Failed") return ": " + line;
    from = end + 1;
  }
  return "";
}

// osslsigncode signs the written package into a second file beside it,
// which then takes the package's place.
bool SignPackage(const BuildOptions& options, const std::string& unsigned_, std::int64_t signingTime) {
  const std::string shown = TextOfHostPath(options.output);
  const std::string signedPath = unsigned_ + ".signed";
  std::vector<std::string> arguments = {"sign"};
  if (!options.signPkcs12.empty()) {
    arguments.insert(arguments.end(), {"-pkcs12", options.signPkcs12});
  } else {
    arguments.insert(arguments.end(), {"-certs", options.signCertificate, "-key", options.signKey});
  }
  if (!options.signPasswordFile.empty()) arguments.insert(arguments.end(), {"-readpass", options.signPasswordFile});
  // The signing time is the package's own, so a signed build is repeatable too.
  arguments.insert(arguments.end(), {"-time", std::to_string(signingTime < 0 ? 0 : signingTime), "-in", unsigned_,
                                     "-out", signedPath});
  bool notFound = false;
  std::string output, error;
  const int code = RunHostProgram(kSignerProgram, arguments, output, notFound, error);
  if (code != 0) {
    RemoveHostFile(signedPath);
    if (notFound) return Fail(shown, "署名できません: osslsigncode が見つかりません"), false;
    if (code < 0) return Fail(shown, "署名できません: " + error), false;
    return Fail(shown, "署名できません: osslsigncode が失敗しました (" + std::to_string(code) + ")" +
                           SignerCause(TextOfHostPath(output))),
           false;
  }
  if (!ReplaceHostFile(signedPath, options.output, error)) {
    RemoveHostFile(signedPath);
    return Fail(shown, "書き込めません: " + error), false;
  }
  return true;
}

}  // namespace

int BuildPackage(const BuildOptions& options) {
  const double started = HostSeconds();
  const std::string projectShown = TextOfHostPath(options.project);

  // The project, and the time of the files made from it.
  InputFile projectFile;
  std::string error;
  if (!projectFile.Open(options.project, error)) return Fail(projectShown, "ﾌｧｲﾙが開けません: " + error);
  if (projectFile.Facts().attributes & kAttributeDirectory) return Fail(projectShown, "ﾌｧｲﾙが開けません: フォルダです");
  std::optional<std::string> projectBytes = ReadHostFile(options.project, kMaxProjectBytes + 1, error);
  if (!projectBytes) return Fail(projectShown, "ﾌｧｲﾙが開けません: " + error);
  if (projectBytes->size() > kMaxProjectBytes) return Fail(projectShown, "プロジェクトファイルとしては大きすぎます");
  auto model = std::make_unique<AuthoringModel>();
  MemoryFileList rows;
  ParseProjectFile(*projectBytes, *model, rows);
  std::uint64_t generatedTime = 0;
  std::int64_t generatedSeconds = 0;
  if (!GeneratedTime(projectFile.Facts().lastWriteTime, generatedTime, generatedSeconds, error))
    return Fail("SOURCE_DATE_EPOCH", error);

  std::vector<PackageFile> files;
  if (!ListedFiles(options, options.project, rows, model->exchangeTable, files)) return kBuildFailed;

  // The applier and the stub: given, or beside this program.
  const std::string here = ProgramFolder();
  const std::string applier = options.applier.empty() ? HostJoin(here, kApplierProgramName) : options.applier;
  const std::string stubPath = options.stub.empty() ? HostJoin(here, kStubFileName) : options.stub;
  if (!IsHostFile(applier))
    return Fail(TextOfHostPath(applier), options.applier.empty() ? "見つかりません (--applier で指定できます)"
                                                                 : "見つかりません");
  std::optional<std::string> stub = ReadHostFile(stubPath, kMaxStubBytes, error);
  if (!stub)
    return Fail(TextOfHostPath(stubPath), (options.stub.empty() ? "見つかりません (--stub で指定できます): "
                                                                : "読めません: ") + error);
  files.push_back({kApplierProgramName, TextOfHostPath(applier), applier, ""});
  files.push_back({kDescriptionFileName, kDescriptionFileName, "",
                   FormatDescriptionFile(model->titleBlock, model->exchangeTable)});
  files.push_back({kExtractOptionsFileName, kExtractOptionsFileName, "",
                   FormatExtractOptions(TextOfHostPath(options.temporaryFolder.value_or("")))});

  std::vector<std::string> inputs = {options.project, applier, stubPath};
  for (const PackageFile& file : files)
    if (!file.hostPath.empty()) inputs.push_back(file.hostPath);
  if (!CheckOutput(options.output, inputs)) return kBuildFailed;

  // The archive, entry by entry, in memory.
  lzh::MemorySink archive;
  std::uint64_t bytesIn = 0;
  for (const PackageFile& file : files) {
    lzh::NewEntry entry;
    AddedEntry added;
    std::string detail;
    if (file.hostPath.empty()) {
      FileFacts facts;
      facts.size = file.bytes.size();
      facts.lastWriteTime = generatedTime;
      NewEntryOfFile(file.name, facts, entry, detail);
      lzh::MemorySource data(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
      if (!AddEntry(file, entry, data, archive, "", added)) return kBuildFailed;
    } else {
      InputFile data;
      if (!data.Open(file.hostPath, error)) return Fail(file.shown, "ﾌｧｲﾙが開けません: " + error);
      const UnlhaResult made = NewEntryOfFile(file.name, data.Facts(), entry, detail);
      if (made != UnlhaResult::kOk) return Fail(file.shown, detail);
      if (!AddEntry(file, entry, data, archive, data.Error(), added)) return kBuildFailed;
    }
    bytesIn += added.originalSize;
    if (!options.quiet) PrintLine(ProgressLine(added));
  }
  lzh::WriteEndMark(archive);
  if (!CheckEntriesAsTheStubDoes(archive, files)) return kBuildFailed;

  // The package beside its path, moved there once whole (and signed).
  const std::string outputShown = TextOfHostPath(options.output);
  OutputFile package;
  if (!package.Create(options.output, error)) return Fail(outputShown, "書き込めません: " + error);
  if (!WritePackage(*stub, TextOfHostPath(stubPath), archive, package, outputShown)) return kBuildFailed;
  const std::uint64_t packageSize = package.Position();
  const bool signing = !options.signPkcs12.empty() || !options.signCertificate.empty();
  if (signing) {
    if (!package.Close(error)) return Fail(outputShown, "書き込めません: " + error);
    if (!SignPackage(options, package.Path(), generatedSeconds)) return kBuildFailed;
  } else if (!package.Commit(error)) {
    return Fail(outputShown, "書き込めません: " + error);
  }

  if (!options.quiet) {
    char summary[256];
    std::snprintf(summary, sizeof summary, "%zu 個のファイル, %llu バイトを %llu バイトに (%s), パッケージ %llu バイト, %.2f 秒",
                  files.size(), static_cast<unsigned long long>(bytesIn),
                  static_cast<unsigned long long>(archive.bytes.size()),
                  Percent(archive.bytes.size(), bytesIn).c_str(), static_cast<unsigned long long>(packageSize),
                  HostSeconds() - started);
    PrintLine(outputShown + ": " + summary + (signing ? ", 署名済み" : ""));
  }
  return kBuildOk;
}
