#include <vector>

#include "archiver/core/archive_name.h"
#include "archiver/core/extract_options.h"
#include "archiver/core/package_image.h"
#include "archiver/core/report_text.h"
#include "archiver/dll/commands.h"
#include "archiver/dll/win32_file.h"
#include "archiver/lzh/archive.h"

namespace {

UnlhaResult Fail(std::string& report, UnlhaResult result, std::string_view path, std::string_view detail) {
  report = FormatErrorReport(result, path, detail);
  return result;
}

bool StoredName(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& stored : names)
    if (lzh::SameEntryName(stored, name)) return true;
  return false;
}

// The "$" entry's bytes; false when there is none or it is too large to be one.
bool ReadOptionsEntry(lzh::ByteSource& in, std::string& bytes) {
  if (!in.Rewind()) return false;
  lzh::ArchiveReader reader(in);
  lzh::EntryHeader header;
  while (reader.Next(header) == lzh::ArchiveStatus::kOk) {
    if (header.name == "$" && header.folder.empty() && !header.IsDirectory()) {
      if (header.originalSize > kMaxExtractOptionsSize) return false;
      lzh::MemorySink sink;
      if (reader.Extract(sink) != lzh::ArchiveStatus::kOk) return false;
      bytes.assign(sink.bytes.begin(), sink.bytes.end());
      return true;
    }
    if (reader.Skip() != lzh::ArchiveStatus::kOk) return false;
  }
  return false;
}

}  // namespace

UnlhaResult MakeExecutable(HINSTANCE module, const UnlhaCommand& command, std::string& report) {
  // A file that exists under the name given is the archive; otherwise the
  // name is read as "a" reads it.
  const DWORD attributes = GetFileAttributesA(command.archive.c_str());
  const std::string archive = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
                                  ? command.archive
                                  : ArchiveNameOfStem(command.archive);
  if (archive.empty()) return Fail(report, UnlhaResult::kBadCommand, command.archive, "書庫の名前がありません");
  const std::string executable = ExecutableNameOfArchive(archive);
  if (lstrcmpiA(executable.c_str(), archive.c_str()) == 0)
    return Fail(report, UnlhaResult::kBadCommand, archive, "実行ファイルが書庫自身を上書きしてしまいます");

  const DWORD existing = GetFileAttributesA(executable.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return Fail(report, UnlhaResult::kNotWritable, executable, "読み取り専用かフォルダです");

  FileHandle file(CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, SystemErrorText(GetLastError()));
  FileSource in(file.Get());
  std::string error;
  std::vector<std::string> names;
  if (lzh::CheckArchive(in, error, &names) != lzh::ArchiveStatus::kOk)
    return Fail(report, UnlhaResult::kArchiveUnreadable, archive, error);

  // The stub runs $Command (or $ECommand) from among the extracted files:
  // a package whose command is not stored in it could never start.
  std::string bytes;
  ExtractOptions options;
  if (!ReadOptionsEntry(in, bytes)) return Fail(report, UnlhaResult::kNoCommand, archive, "\"$\" がありません");
  if (!ParseExtractOptions(bytes, options) || options.command.empty())
    return Fail(report, UnlhaResult::kNoCommand, archive, "$Command= がありません");
  for (const std::string* name : {&options.command, &options.eCommand}) {
    if (!name->empty() && !StoredName(names, *name))
      return Fail(report, UnlhaResult::kNoCommand, archive, *name + " が書庫にありません");
  }

  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_SFX_STUB), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* stub = loaded ? LockResource(loaded) : nullptr;
  const DWORD stubSize = found ? SizeofResource(module, found) : 0;
  if (!stub || stubSize == 0) return Fail(report, UnlhaResult::kInternal, "", "自己解凍のスタブがありません");

  TemporaryFile temporary;
  if (!temporary.Create(executable))
    return Fail(report, UnlhaResult::kNotWritable, executable, SystemErrorText(GetLastError()));
  FileSink sink(temporary.Handle());
  switch (WritePackageImage(static_cast<const std::uint8_t*>(stub), stubSize, in, sink)) {
    case PackageImageStatus::kOk:
      break;
    case PackageImageStatus::kWriteFailed:
      return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
    case PackageImageStatus::kTooLarge:
      return Fail(report, UnlhaResult::kTooLarge, archive, "書庫が 1 GiB を超えています");
    case PackageImageStatus::kBadStub:
      return Fail(report, UnlhaResult::kInternal, "", "自己解凍のスタブが壊れています");
    default:
      return Fail(report, UnlhaResult::kArchiveUnreadable, archive, SystemErrorText(GetLastError()));
  }
  LARGE_INTEGER archiveSize = {};
  GetFileSizeEx(file.Get(), &archiveSize);
  if (!sink.Flush()) return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
  file.Close();
  if (!temporary.ReplaceTarget())
    return Fail(report, UnlhaResult::kNotWritable, executable, SystemErrorText(GetLastError()));
  report = FormatExecutableReport(archive, executable, stubSize, static_cast<std::uint64_t>(archiveSize.QuadPart));
  return UnlhaResult::kOk;
}
