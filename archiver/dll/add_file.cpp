#include <memory>

#include "archiver/core/archive_name.h"
#include "archiver/core/file_entry.h"
#include "archiver/core/report_text.h"
#include "archiver/dll/commands.h"
#include "archiver/dll/progress_window.h"
#include "archiver/dll/file_streams.h"
#include "archiver/lzh/archive.h"
#include "common/path_text.h"

namespace {

// The whole add's progress: the old entries' bytes first, then the file's.
class AddProgress final : public ReadObserver, public lzh::Progress {
 public:
  // Both parts share one scale: with an old archive of 300 bytes and a file of 200 the total is
  // 500, and position 50 in the file shows as 350.
  AddProgress(ProgressWindow& window, std::uint64_t archiveSize, std::uint64_t fileSize)
      : window_(window), archiveSize_(archiveSize), total_(archiveSize + fileSize) {}
  void StartFile() { inFile_ = true; }
  // Positions restart at 0 for the second source, so the flag decides whether the archive's size
  // is added. The window's answer goes back to the reader.
  bool Read(std::uint64_t position) override {
    return window_.Update(inFile_ ? archiveSize_ + position : position, total_);
  }
  // The total passed in covers the one entry and is ignored in favour of the whole add's. Entry
  // data is written after the old archive, so the offset is fixed.
  bool Report(std::uint64_t done, std::uint64_t) override { return window_.Update(archiveSize_ + done, total_); }

 private:
  ProgressWindow& window_;
  std::uint64_t archiveSize_, total_;
  bool inFile_ = false;
};

// Callers pass the system's error text as an argument, so the error code is fetched before the
// report is built here.
UnlhaResult Fail(std::string& report, UnlhaResult result, std::string_view path, std::string_view detail) {
  report = FormatErrorReport(result, path, detail);
  return result;
}

// The file to add, open for reading (nobody may write it meanwhile), and the
// entry made from its metadata.
UnlhaResult OpenFileToAdd(const std::string& path, FileInput& file, lzh::NewEntry& entry, std::string& report) {
  const std::string_view name = EntryNameOfFile(path);
  if (name.empty()) return Fail(report, UnlhaResult::kFileUnreadable, path, "ファイルの名前がありません");
  const FileStatus opened = file.Open(path, FileSharing::kReadersOnly);
  if (!opened.Ok()) return Fail(report, UnlhaResult::kFileUnreadable, path, FileStatusText(opened));
  if (file.Details().folder) return Fail(report, UnlhaResult::kFileUnreadable, path, "フォルダです");
  FileFacts facts;
  facts.size = file.Details().size;
  facts.attributes = file.Details().attributes;
  facts.lastWriteTime = file.Details().lastWriteTime;
  std::string detail;
  const UnlhaResult result = NewEntryOfFile(name, facts, entry, detail);
  if (result != UnlhaResult::kOk) return Fail(report, result, path, detail);
  return UnlhaResult::kOk;
}

// The old archive, when there is one: it must be LZH, or it stays untouched.
// `old` stays closed when there is none, or when it is empty.
UnlhaResult OpenOldArchive(const std::string& archive, FileInput& old, bool& exists, bool& open, std::uint64_t& size,
                           std::string& report) {
  size = 0;
  open = false;
  FileDetails details;
  exists = FileDetailsAt(archive, details).Ok();
  if (!exists) return UnlhaResult::kOk;
  if (details.folder) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "同じ名前のフォルダがあります");
  // Windows refuses to replace a read-only file; some file systems would not.
  if (details.attributes & 0x01) return Fail(report, UnlhaResult::kNotWritable, archive, "読み取り専用です");
  const FileStatus opened = old.Open(archive, FileSharing::kReadersOnly);
  if (!opened.Ok()) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, FileStatusText(opened));
  if (old.Details().folder)
    return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "同じ名前のフォルダがあります");
  size = old.Details().size;
  // An empty file is an archive without entries, as the end mark alone is:
  // the add fills it.
  open = size != 0;
  return UnlhaResult::kOk;
}

// Every entry of the old archive but one of the new entry's name, as stored.
UnlhaResult CopyOtherEntries(const std::string& archive, FileSource& in, const std::string& name,
                             const FileOutput& temporary, FileSink& sink, bool& replaced, std::string& report) {
  lzh::ArchiveReader reader(in);
  for (;;) {
    lzh::EntryHeader header;
    const lzh::ArchiveStatus status = reader.Next(header);
    if (status == lzh::ArchiveStatus::kEnd) return UnlhaResult::kOk;
    if (in.Stopped()) return Fail(report, UnlhaResult::kCancelled, archive, "");
    if (status != lzh::ArchiveStatus::kOk)
      return Fail(report, UnlhaResult::kArchiveUnreadable, archive,
                  status == lzh::ArchiveStatus::kNotLzh ? "LZH 書庫ではありません" : reader.Error());
    lzh::ArchiveStatus copied;
    if (header.folder.empty() && lzh::SameEntryName(header.name, name)) {
      replaced = true;
      copied = reader.Skip();
    } else {
      copied = reader.CopyRaw(sink);
    }
    if (in.Stopped()) return Fail(report, UnlhaResult::kCancelled, archive, "");
    if (copied == lzh::ArchiveStatus::kWriteFailed)
      return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), FileStatusText(temporary.Status()));
    if (copied != lzh::ArchiveStatus::kOk) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, reader.Error());
  }
}

// The new entry and the end mark after the copied ones.
UnlhaResult WriteNewEntry(const UnlhaCommand& command, const std::string& archive, const lzh::NewEntry& entry,
                          FileSource& data, const FileOutput& temporary, FileSink& sink, AddProgress& progress,
                          const ProgressWindow& window, AddedEntry& added, std::string& report) {
  std::string detail;
  const UnlhaResult result = WriteFileEntry(entry, data, sink, &progress, added, detail);
  if (window.Cancelled() || result == UnlhaResult::kCancelled) return Fail(report, UnlhaResult::kCancelled, archive, "");
  if (result == UnlhaResult::kNotWritable)
    return Fail(report, result, temporary.Path(), FileStatusText(temporary.Status()));
  if (result != UnlhaResult::kOk) return Fail(report, result, command.file, detail);
  if (!lzh::WriteEndMark(sink))
    return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), FileStatusText(temporary.Status()));
  return UnlhaResult::kOk;
}

}  // namespace

UnlhaResult AddFile(HINSTANCE module, HWND owner, const UnlhaCommand& command, std::string& report) {
  const std::string archive = ArchiveNameOfStem(command.archive);
  if (archive.empty()) return Fail(report, UnlhaResult::kBadCommand, command.archive, "書庫の名前がありません");

  FileInput file;
  lzh::NewEntry entry;
  UnlhaResult result = OpenFileToAdd(command.file, file, entry, report);
  if (result != UnlhaResult::kOk) return result;

  FileInput old;
  bool exists = false, oldOpen = false;
  std::uint64_t oldSize = 0;
  result = OpenOldArchive(archive, old, exists, oldOpen, oldSize, report);
  if (result != UnlhaResult::kOk) return result;

  FileOutput temporary;
  const FileStatus created = temporary.Create(archive);
  if (!created.Ok()) return Fail(report, UnlhaResult::kNotWritable, archive, FileStatusText(created));
  FileSink sink(temporary);

  ProgressWindow window(module, owner, entry.name);
  AddProgress progress(window, oldSize, entry.size);
  bool replaced = false;
  if (oldOpen) {
    FileSource in(old, &progress);
    result = CopyOtherEntries(archive, in, entry.name, temporary, sink, replaced, report);
    if (result != UnlhaResult::kOk) return result;
  }

  progress.StartFile();
  FileSource data(file, &progress);
  AddedEntry added;
  result = WriteNewEntry(command, archive, entry, data, temporary, sink, progress, window, added, report);
  if (result != UnlhaResult::kOk) return result;
  if (window.Cancelled()) return Fail(report, UnlhaResult::kCancelled, archive, "");

  // Written out first: a full disk is the temporary file's failure.
  const FileStatus written = temporary.Close();
  if (!written.Ok()) return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), FileStatusText(written));
  old.Close();
  file.Close();
  const FileStatus moved = temporary.Commit();
  if (!moved.Ok()) return Fail(report, UnlhaResult::kNotWritable, archive, FileStatusText(moved));

  added.archive = archive;
  added.file = command.file;
  added.created = !exists;
  added.replaced = replaced;
  report = FormatAddReport(added);
  return UnlhaResult::kOk;
}
