#include <string>
#include <vector>

#include "archiver/core/archive_name.h"
#include "archiver/core/extract_options.h"
#include "archiver/core/package_check.h"
#include "archiver/core/package_image.h"
#include "archiver/core/report_text.h"
#include "archiver/dll/commands.h"
#include "archiver/dll/progress_window.h"
#include "archiver/dll/file_streams.h"
#include "archiver/lzh/archive.h"
#include "common/path_text.h"
#include "common/file_name_compare.h"
#include "common/plain_file_name.h"
#include "common/version_list.h"
#include "common/win32/wide_text.h"

namespace {

// Hands back the result it was given, so that a caller can report and return in one statement.
// Callers read GetLastError in the argument list, before the formatting here can make calls that
// change it.
UnlhaResult Fail(std::string& report, UnlhaResult result, std::string_view path, std::string_view detail) {
  report = FormatErrorReport(result, path, detail);
  return result;
}

// The check's progress: the archive's bytes as they are read.
class CheckProgress final : public ReadObserver {
 public:
  // Holds the window by reference, so the window must outlive it. The false that Update gives
  // after a cancel is passed on and stops the FileSource.
  CheckProgress(ProgressWindow& window, std::uint64_t total) : window_(window), total_(total) {}
  bool Read(std::uint64_t position) override { return window_.Update(position, total_); }

 private:
  ProgressWindow& window_;
  std::uint64_t total_;
};

const char* RefusalText(PackageRefusal refusal) {
  switch (refusal) {
    case PackageRefusal::kFolderOrLink: return "フォルダかリンクです";
    case PackageRefusal::kBadName: return "展開できない名前です";
    case PackageRefusal::kSameName: return "同じ名前のファイルが前にあります";
    case PackageRefusal::kNone: break;
  }
  return "";
}

struct CheckedArchive {
  PackageEntryCheck entries;
  bool hasOptions = false;
  std::string options;  // the first "$" entry's bytes
  bool hasVersions = false;
  std::string versions;  // the version list's bytes (Tarvelmond.ver)
};

// The delta entries the version list's OLD lines name.
class DeltaNames final : public VersionListSink {
 public:
  bool NewFile(int, int, const FileVersion&) override { return true; }
  bool OldVersion(int, int, const KnownOldVersion& old) override {
    if (!old.delta.Empty()) names.push_back(old.delta.Str());
    return true;
  }
  std::vector<std::string> names;
};

// The version list as the applier reads it: a list it would refuse, or one
// whose OLD line names a delta the archive does not hold, makes no package.
UnlhaResult CheckVersionList(CheckedArchive& checked, const std::string& archive, std::string& report) {
  if (!checked.hasVersions) return UnlhaResult::kOk;
  DeltaNames deltas;
  if (ReadVersionList(checked.versions, deltas) != VersionListError::kNone)
    return Fail(report, UnlhaResult::kRefusedEntry, archive, std::string(kVersionListFileName) + ": 旧版の一覧として読めません");
  for (const std::string& name : deltas.names)
    if (!IsPlainFileName(name) || !checked.entries.Holds(name))
      return Fail(report, UnlhaResult::kRefusedEntry, archive,
                  std::string(kVersionListFileName) + ": " + name + " が書庫にありません");
  return UnlhaResult::kOk;
}

// The stub's checks, in its order: every header and every entry decoded
// with its CRC compared, each entry checked as the stub checks it.
UnlhaResult CheckPackageArchive(FileSource& in, const FileInput& file, const std::string& archive, CheckedArchive& checked,
                                std::string& report) {
  if (!in.Rewind()) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, FileStatusText(file.Status()));
  lzh::ArchiveReader reader(in);
  lzh::EntryHeader header;
  for (;;) {
    const lzh::ArchiveStatus next = reader.Next(header);
    if (in.Stopped()) return Fail(report, UnlhaResult::kCancelled, archive, "");
    if (next == lzh::ArchiveStatus::kEnd) break;
    if (next != lzh::ArchiveStatus::kOk) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, reader.Error());
    const PackageRefusal refusal = checked.entries.Check(header);
    if (refusal != PackageRefusal::kNone) {
      const std::string entry = header.folder.empty() ? header.name : JoinPath(header.folder, header.name);
      return Fail(report, UnlhaResult::kRefusedEntry, archive, entry + ": " + RefusalText(refusal));
    }
    lzh::MemorySink options;
    lzh::NullSink ignored;
    const bool isOptions = header.name == kOptionsEntryName && !checked.hasOptions;
    // The entry names are unique (the check above): one version list at most.
    const bool isVersions = SameFileName(header.name, kVersionListFileName);
    if (isVersions && header.originalSize > kVersionListReadLimit)
      return Fail(report, UnlhaResult::kRefusedEntry, archive, header.name + ": 旧版の一覧としては大きすぎます");
    const lzh::ArchiveStatus data =
        reader.Extract(isOptions || isVersions ? static_cast<lzh::ByteSink&>(options) : ignored);
    if (in.Stopped()) return Fail(report, UnlhaResult::kCancelled, archive, "");
    if (data != lzh::ArchiveStatus::kOk) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, reader.Error());
    if (isOptions) {
      checked.hasOptions = true;
      checked.options.assign(options.bytes.begin(), options.bytes.end());
    }
    if (isVersions) {
      checked.hasVersions = true;
      checked.versions.assign(options.bytes.begin(), options.bytes.end());
    }
  }
  return UnlhaResult::kOk;
}

}  // namespace

UnlhaResult MakeExecutable(HINSTANCE module, HWND owner, const UnlhaCommand& command, std::string& report) {
  // A file that exists under the name given is the archive; otherwise the
  // name is read as "a" reads it.
  const std::string archive =
      KindOfFileAt(command.archive) == FileKind::kFile ? command.archive : ArchiveNameOfStem(command.archive);
  if (archive.empty()) return Fail(report, UnlhaResult::kBadCommand, command.archive, "書庫の名前がありません");
  const std::string executable = ExecutableNameOfArchive(archive);

  FileInput file;
  const FileStatus opened = file.Open(archive, FileSharing::kReadersOnly);
  if (!opened.Ok()) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, FileStatusText(opened));
  if (file.Details().folder) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "フォルダです");
  // Names can differ and still name one file ("x.exe " is x.exe).
  if (SameFileAt(archive, executable))
    return Fail(report, UnlhaResult::kBadCommand, archive, "実行ファイルが書庫自身を上書きしてしまいます");

  FileDetails existing;
  if (FileDetailsAt(executable, existing).Ok() && (existing.folder || (existing.attributes & 0x01)))
    return Fail(report, UnlhaResult::kNotWritable, executable, "読み取り専用かフォルダです");

  const std::uint64_t archiveSize = file.Details().size;
  ProgressWindow window(module, owner, std::string(NameOfPath(executable)), ProgressWindow::kConvertCaption);
  CheckProgress progress(window, archiveSize);
  FileSource checkedIn(file, &progress);
  CheckedArchive checked;
  const UnlhaResult check = CheckPackageArchive(checkedIn, file, archive, checked, report);
  if (check != UnlhaResult::kOk) return check;
  const UnlhaResult versions = CheckVersionList(checked, archive, report);
  if (versions != UnlhaResult::kOk) return versions;

  // The stub runs $Command (or $ECommand) from among the extracted files:
  // a package whose command is not stored in it could never start.
  ExtractOptions options;
  if (!checked.hasOptions) return Fail(report, UnlhaResult::kNoCommand, archive, "\"$\" がありません");
  if (!ParseExtractOptions(checked.options, options) || options.command.empty())
    return Fail(report, UnlhaResult::kNoCommand, archive, "$Command= がありません");
  for (const std::string* name : {&options.command, &options.eCommand}) {
    if (!name->empty() && (!IsPlainFileName(*name) || !checked.entries.Holds(*name)))
      return Fail(report, UnlhaResult::kNoCommand, archive, *name + " が書庫にありません");
  }

  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_SFX_STUB), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* stub = loaded ? LockResource(loaded) : nullptr;
  const DWORD stubSize = found ? SizeofResource(module, found) : 0;
  if (!stub || stubSize == 0) return Fail(report, UnlhaResult::kInternal, "", "自己解凍のスタブがありません");

  FileOutput temporary;
  const FileStatus created = temporary.Create(executable);
  if (!created.Ok()) return Fail(report, UnlhaResult::kNotWritable, executable, FileStatusText(created));
  FileSink sink(temporary);
  FileSource in(file);
  switch (WritePackageImage(static_cast<const std::uint8_t*>(stub), stubSize, in, sink)) {
    case PackageImageStatus::kOk:
      break;
    case PackageImageStatus::kWriteFailed:
      return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), FileStatusText(temporary.Status()));
    case PackageImageStatus::kTooLarge:
      return Fail(report, UnlhaResult::kTooLarge, archive, "書庫が 1 GiB を超えています");
    case PackageImageStatus::kBadStub:
      return Fail(report, UnlhaResult::kInternal, "", "自己解凍のスタブが壊れています");
    case PackageImageStatus::kEmptyArchive:
    case PackageImageStatus::kReadFailed:
      return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "書庫を読めないか、読む間に変わりました");
  }
  const FileStatus written = temporary.Close();
  if (!written.Ok()) return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), FileStatusText(written));
  file.Close();
  const FileStatus moved = temporary.Commit();
  if (!moved.Ok()) return Fail(report, UnlhaResult::kNotWritable, executable, FileStatusText(moved));
  report = FormatExecutableReport(archive, executable, stubSize, archiveSize);
  return UnlhaResult::kOk;
}
