#include "authoring/cli/package_build.h"

#include <cstdio>
#include <map>
#include <memory>

#include "archiver/core/archive_name.h"
#include "archiver/core/file_entry.h"
#include "archiver/core/package_image.h"
#include "archiver/lzh/archive.h"
#include "authoring/cli/host_files.h"
#include "authoring/cli/project_paths.h"
#include "authoring/core/archive_commands.h"
#include "authoring/core/extract_options_file.h"
#include "authoring/core/listed_file_checks.h"
#include "authoring/core/memory_file_list.h"
#include "authoring/core/package_plan.h"
#include "authoring/core/project_file.h"
#include "authoring/core/known_versions.h"
#include "common/description_format.h"
#include "common/file_time.h"
#include "common/path_text.h"
#include "common/sha256.h"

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
  bool applier = false;   // Tarvelmond.exe: its host path is set once known
  std::string factsFrom;  // the time and attributes from this file (the applier signed into a copy)
  std::string timeFrom;   // a made one timed by this host file (a delta, by its new file)
};

// The time of Tarvelmond.txt and "$": SOURCE_DATE_EPOCH (whole seconds since
// 1970, as reproducible builds set it), else the project file's.
bool GeneratedTime(std::uint64_t projectTime, std::uint64_t& time, std::int64_t& unixSeconds, std::string& error) {
  const std::optional<std::string> epoch = HostEnvironment("SOURCE_DATE_EPOCH");
  if (!epoch) {
    time = projectTime;
    unixSeconds = UnixSecondsOfFileTime(projectTime);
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

// The host path of a listed file (its Windows path in the project).
bool HostPathOfListed(const BuildOptions& options, std::string_view path, std::string& hostPath, std::string& error) {
  return HostPathOfProjectPath(path, options.drives, kWindowsHost, hostPath, error);
}

// A listed file on a mapped drive must lie inside the drive's folder once
// "..", "." and links are followed: a contributed project that names
// "w:\..\secret" or a link to a file elsewhere would otherwise ship the
// builder's own files. False (one line said) when it leaves the folder; a
// file that is not there is left to the plan's missing-file check.
bool InsideItsDrive(const BuildOptions& options, std::string_view path, const std::string& hostPath) {
  const DriveMapping* mapping = nullptr;
  for (const DriveMapping& drive : options.drives)
    if (path.size() >= 2 && path[1] == ':' && (path[0] == drive.letter || path[0] == drive.letter - 'A' + 'a'))
      mapping = &drive;
  if (!mapping) return true;  // a Windows host's own path, taken as it stands
  const std::optional<std::string> resolved = ResolvedHostPath(hostPath);
  if (!resolved) return true;
  const std::optional<std::string> folder = ResolvedHostPath(mapping->folder);
  if (folder && HostPathInside(*resolved, *folder)) return true;
  Fail(ShownListedFile(std::string(path), *resolved),
       "ドライブ " + std::string(1, static_cast<char>(mapping->letter - 'A' + 'a')) + ": のフォルダ (" +
           TextOfHostPath(mapping->folder) + ") の外のファイルです (入れるには --allow-outside)");
  return false;
}

// The old-version trees on the host. The collection names a file by a text
// path (code page 932, "\\" between names): an old folder of the project by
// its Windows path, one of --old by its host path's text, and what lies
// below either by the names the lister gave. Each text path it lists is
// kept with its host path; any other (a listed file's Windows path) is
// mapped as the rows are, through --drive.
class HostOldTrees final : public OldTreeLister {
 public:
  explicit HostOldTrees(const BuildOptions& options) : options_(options) {}

  void AddRoot(const std::string& text, const std::string& hostPath) { hostOf_[text] = hostPath; }

  bool ListFolder(std::string_view folder, FunctionRef<void(const OldTreeEntry&)> visit) override {
    std::string host;
    if (!HostPath(folder, host)) return false;
    std::vector<HostFolderEntry> entries;
    if (!ListHostFolder(host, entries)) return false;
    for (const HostFolderEntry& entry : entries)
      if (entry.text.empty()) return false;  // a version behind a name no package can spell would go unnoticed
    for (const HostFolderEntry& entry : entries) {
      hostOf_[JoinPath(folder, entry.text)] = HostJoin(host, entry.hostName);
      OldTreeEntry visited;
      visited.name = entry.text;
      visited.isFolder = entry.isFolder;
      visited.isLink = entry.isLink;
      visit(visited);
    }
    return true;
  }

  // The host path of a text path: a listed one, else a project path.
  bool HostPath(std::string_view path, std::string& host) const {
    const auto known = hostOf_.find(std::string(path));
    if (known != hostOf_.end()) {
      host = known->second;
      return true;
    }
    std::string error;
    return HostPathOfProjectPath(path, options_.drives, kWindowsHost, host, error);
  }

  // How messages name a text path: with its host path beside it where they differ.
  std::string Shown(const std::string& path) const {
    std::string host;
    return HostPath(path, host) ? ShownListedFile(path, host) : path;
  }

  // The file's size and SHA-256, read in chunks.
  bool Hash(std::string_view path, FileVersion& version) const {
    std::string host, error;
    if (!HostPath(path, host)) return false;
    InputFile file;
    if (!file.Open(host, error) || (file.Facts().attributes & kAttributeDirectory)) return false;
    Sha256 hash;
    std::uint64_t size = 0;
    std::uint8_t chunk[1 << 16];
    for (;;) {
      const std::size_t got = file.Read(chunk, sizeof chunk);
      if (file.Failed()) return false;
      if (got == 0) break;
      hash.Add(chunk, got);
      size += got;
    }
    version.size = size;
    version.hash = hash.Finish();
    return true;
  }

  std::optional<std::string> Read(const std::string& path, std::uint64_t size) const {
    std::string host, error;
    if (!HostPath(path, host) || size >= (std::uint64_t{1} << 32)) return std::nullopt;
    return ReadHostFile(host, static_cast<std::size_t>(size) + 1, error);
  }

 private:
  const BuildOptions& options_;
  std::map<std::string, std::string> hostOf_;
};

// The old folders of the build: the project's (its Windows paths, mapped as
// the rows are), then those of --old (host paths). False when one cannot be
// named (each cause reported).
bool OldFoldersOfBuild(const BuildOptions& options, const AuthoringModel& model, HostOldTrees& trees,
                       std::vector<std::string>& folders) {
  bool named = true;
  for (const std::string& path : OldFolderPaths(model.oldVersions)) {
    std::string host, error;
    if (!HostPathOfProjectPath(path, options.drives, kWindowsHost, host, error)) {
      Fail(path, "旧版フォルダ: " + error);
      named = false;
      continue;
    }
    trees.AddRoot(path, host);
    folders.push_back(path);
  }
  for (const std::string& host : options.oldFolders) {
    std::string text = TextOfHostPath(host), back;
    if (!HostNameOfText(text, back) || back != host) {
      Fail(text, "旧版フォルダ: コードページ 932 で表せないパスです");
      named = false;
      continue;
    }
    trees.AddRoot(text, host);
    folders.push_back(text);
  }
  return named;
}

// The package's entries, planned and checked as ALL作成 plans them; the
// listed files by their host paths. False when the build stops there (each
// cause reported).
bool PlannedFiles(const BuildOptions& options, const AuthoringModel& model, const MemoryFileList& rows,
                  std::vector<PackageFile>& files) {
  bool mapped = true;
  for (int row = 0; row < rows.Count(); ++row) {
    const FilePathText path = ListedFilePath(rows.Cell(row, 1).View(), rows.Cell(row, 0).View());
    std::string hostPath, error;
    if (!HostPathOfListed(options, path.View(), hostPath, error)) {
      Fail(path.View(), error);
      mapped = false;
    } else if (!options.allowOutside && !InsideItsDrive(options, path.View(), hostPath)) {
      mapped = false;
    }
  }
  HostOldTrees trees(options);
  std::vector<std::string> oldFolders;
  if (!OldFoldersOfBuild(options, model, trees, oldFolders)) mapped = false;
  if (!mapped) return false;
  const std::string temporaryFolder = TextOfHostPath(options.temporaryFolder.value_or(""));
  PackagePlanInputs inputs{rows, model.titleBlock, model.exchangeTable, temporaryFolder,
                           [&](const std::string& path) {
                             std::string hostPath, error;
                             if (!HostPathOfListed(options, path, hostPath, error)) return ListedPath::kNothing;
                             return IsHostFile(hostPath)     ? ListedPath::kFile
                                    : IsHostFolder(hostPath) ? ListedPath::kFolder
                                                             : ListedPath::kNothing;
                           }};
  inputs.collectVersions = [&] {
    return CollectKnownVersions(model.exchangeTable, oldFolders, rows, trees,
                                [&](std::string_view path, FileVersion& version) { return trees.Hash(path, version); });
  };
  inputs.deltas = options.deltas || model.oldVersions.deltasOnly;
  inputs.readFile = [&](const std::string& path, std::uint64_t size) { return trees.Read(path, size); };
  const PackagePlan plan = PlanPackage(inputs);
  const auto shownListed = [&](const std::string& path) {
    std::string hostPath, error;
    HostPathOfListed(options, path, hostPath, error);
    return ShownListedFile(path, hostPath);
  };
  const auto report = [&](const std::vector<std::string>& paths, const char* problem) {
    for (const std::string& path : paths) Fail(shownListed(path), problem);
  };
  report(plan.listProblems.sameNames, kSameNamesProblem);
  report(plan.listProblems.badNames, kBadNamesProblem);
  report(plan.listProblems.reservedNames, kReservedNamesProblem);
  report(plan.listProblems.folders, kFoldersProblem);
  report(plan.listProblems.missingFiles, kMissingFilesProblem);
  if (plan.listProblems.MustStop()) return false;
  if (plan.versionsProblem)
    return Fail(trees.Shown(plan.versionsProblem->path), plan.versionsProblem->text), false;
  if (!options.quiet)
    for (const PlanNote& note : plan.notes) PrintErrorLine(trees.Shown(note.path) + ": " + note.text);
  for (const RefusedEntry& refused : plan.refusals) {
    const PlannedEntry& entry = plan.entries[refused.entry];
    Fail(entry.source == PlannedSource::kListedFile ? shownListed(entry.listedPath) : entry.name,
         RefusalText(refused.why));
  }
  if (plan.MustStop()) return false;
  // ALL作成 asks whether to go on, No being the default answer; here --yes
  // answers Yes, and the question's lines are then only a warning.
  if (plan.NeedsConfirmation()) {
    const std::string shown = TextOfHostPath(options.project);
    for (const std::string& pair : plan.listProblems.unlistedNewNames)
      if (!options.yes || !options.quiet) Fail(shown, std::string(kUnlistedNewNamesProblem) + ": " + pair);
    if (!options.yes) {
      Fail(shown, "作成を止めました (このまま作成するには --yes)");
      return false;
    }
  }
  for (const PlannedEntry& entry : plan.entries) {
    PackageFile file;
    file.name = entry.name;
    switch (entry.source) {
      case PlannedSource::kListedFile: {
        std::string error;
        HostPathOfListed(options, entry.listedPath, file.hostPath, error);
        file.shown = ShownListedFile(entry.listedPath, file.hostPath);
        break;
      }
      case PlannedSource::kApplier: file.applier = true; break;  // its path: BuildPackage's
      case PlannedSource::kMadeFile:
        file.shown = entry.name;
        file.bytes = entry.bytes;
        if (!entry.timeOf.empty() && !trees.HostPath(entry.timeOf, file.timeFrom))
          return Fail(trees.Shown(entry.timeOf), "ﾌｧｲﾙが開けません"), false;
        break;
    }
    files.push_back(std::move(file));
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

// osslsigncode signs `in` into `out`, a file that is not there yet, with the
// package's own time as the signing time (a signed build is repeatable too)
// and, when asked, a timestamp. A failure is reported under `shown`.
bool SignFile(const BuildOptions& options, const std::string& in, const std::string& out, const std::string& shown,
              std::int64_t signingTime) {
  const std::string time = std::to_string(signingTime < 0 ? 0 : signingTime);
  std::vector<std::string> arguments = {"sign"};
  if (!options.signPkcs12.empty()) {
    arguments.insert(arguments.end(), {"-pkcs12", options.signPkcs12});
  } else {
    arguments.insert(arguments.end(), {"-certs", options.signCertificate, "-key", options.signKey});
  }
  if (!options.signPasswordFile.empty()) arguments.insert(arguments.end(), {"-readpass", options.signPasswordFile});
  // An RFC 3161 timestamp keeps the signature good after the certificate
  // expires: from the authority at the URL, or made by osslsigncode itself.
  if (!options.timestampUrl.empty()) arguments.insert(arguments.end(), {"-ts", options.timestampUrl});
  if (!options.timestampCertificate.empty())
    arguments.insert(arguments.end(), {"-TSA-certs", options.timestampCertificate, "-TSA-key", options.timestampKey,
                                       "-TSA-time", time});
  arguments.insert(arguments.end(), {"-time", time, "-in", in, "-out", out});
  bool notFound = false;
  std::string output, error;
  const int code = RunHostProgram(kSignerProgram, arguments, output, notFound, error);
  if (code == 0) return true;
  RemoveHostFile(out);
  if (notFound) return Fail(shown, "署名できません: osslsigncode が見つかりません"), false;
  if (code < 0) return Fail(shown, "署名できません: " + error), false;
  return Fail(shown, "署名できません: osslsigncode が失敗しました (" + std::to_string(code) + ")" +
                         SignerCause(TextOfHostPath(output))),
         false;
}

// The written package signed into a second file beside it, which then takes
// the package's place.
bool SignPackage(const BuildOptions& options, const std::string& unsigned_, std::int64_t signingTime) {
  const std::string shown = TextOfHostPath(options.output);
  const std::string signedPath = unsigned_ + ".signed";
  if (!SignFile(options, unsigned_, signedPath, shown, signingTime)) return false;
  std::string error;
  if (!ReplaceHostFile(signedPath, options.output, error)) {
    RemoveHostFile(signedPath);
    return Fail(shown, "書き込めません: " + error), false;
  }
  return true;
}

// A file of the build's own beside the package, removed when the build ends.
class ScratchFile {
 public:
  explicit ScratchFile(std::string path) : path_(std::move(path)) {}
  ~ScratchFile() { RemoveHostFile(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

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
  if (!PlannedFiles(options, *model, rows, files)) return kBuildFailed;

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
  for (PackageFile& file : files)
    if (file.applier) {
      file.hostPath = applier;
      file.shown = TextOfHostPath(applier);
    }

  std::vector<std::string> inputs = {options.project, applier, stubPath};
  for (const PackageFile& file : files)
    if (!file.hostPath.empty()) inputs.push_back(file.hostPath);
  if (!CheckOutput(options.output, inputs)) return kBuildFailed;

  // Signing: Tarvelmond.exe is signed before it is packed (the undo program
  // it becomes runs elevated and shows its publisher), into a file of a name
  // of our own beside the package; its entry keeps the applier's own time
  // and attributes, so a signed build is repeatable too.
  const bool signing = !options.signPkcs12.empty() || !options.signCertificate.empty();
  OutputFile reserved;  // holds a fresh name beside the package for the signed applier
  std::unique_ptr<ScratchFile> signedApplier;
  if (signing) {
    if (!reserved.Create(options.output, error)) return Fail(TextOfHostPath(options.output), "書き込めません: " + error);
    if (!reserved.Close(error)) return Fail(TextOfHostPath(options.output), "書き込めません: " + error);
    signedApplier = std::make_unique<ScratchFile>(reserved.Path() + ".applier");
    if (!SignFile(options, applier, signedApplier->Path(), TextOfHostPath(applier), generatedSeconds))
      return kBuildFailed;
    for (PackageFile& file : files)
      if (file.applier) {
        file.factsFrom = file.hostPath;
        file.hostPath = signedApplier->Path();
      }
  }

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
      if (!file.timeFrom.empty()) {
        InputFile timedBy;
        if (!timedBy.Open(file.timeFrom, error)) return Fail(TextOfHostPath(file.timeFrom), "ﾌｧｲﾙが開けません: " + error);
        facts.lastWriteTime = timedBy.Facts().lastWriteTime;
      }
      NewEntryOfFile(file.name, facts, entry, detail);
      lzh::MemorySource data(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
      if (!AddEntry(file, entry, data, archive, "", added)) return kBuildFailed;
    } else {
      InputFile data;
      if (!data.Open(file.hostPath, error)) return Fail(file.shown, "ﾌｧｲﾙが開けません: " + error);
      FileFacts facts = data.Facts();
      if (!file.factsFrom.empty()) {
        InputFile original;
        if (!original.Open(file.factsFrom, error)) return Fail(file.shown, "ﾌｧｲﾙが開けません: " + error);
        facts.attributes = original.Facts().attributes;
        facts.lastWriteTime = original.Facts().lastWriteTime;
      }
      const UnlhaResult made = NewEntryOfFile(file.name, facts, entry, detail);
      if (made != UnlhaResult::kOk) return Fail(file.shown, detail);
      if (!AddEntry(file, entry, data, archive, data.Error(), added)) return kBuildFailed;
    }
    bytesIn += added.originalSize;
    if (!options.quiet) PrintLine(ProgressLine(added));
  }
  lzh::WriteEndMark(archive);

  // The package beside its path, moved there once whole (and signed).
  const std::string outputShown = TextOfHostPath(options.output);
  OutputFile package;
  if (!package.Create(options.output, error)) return Fail(outputShown, "書き込めません: " + error);
  if (!WritePackage(*stub, TextOfHostPath(stubPath), archive, package, outputShown)) return kBuildFailed;
  const std::uint64_t packageSize = package.Position();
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
