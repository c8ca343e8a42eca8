/*
 * Adds one file to an archive by writing a complete new archive to a temporary file and putting it
 * in the old one's place at the end. AddFile opens the file and any old archive, copies the old
 * entries except those the new one replaces, then writes the new entry and the end mark. Both
 * inputs report their reading to one AddProgress, which drives the window and carries its cancel
 * answer back. A step that fails writes the report itself and returns its code, so AddFile can
 * return at once with the target not yet replaced.
 */
#include <memory>

#include "archiver/core/archive_name.h"
#include "archiver/core/file_entry.h"
#include "archiver/core/report_text.h"
#include "archiver/dll/commands.h"
#include "archiver/dll/progress_window.h"
#include "archiver/dll/win32_file.h"
#include "archiver/lzh/archive.h"
#include "common/path_text.h"

namespace {

std::uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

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

// The file to add, open for reading, and the entry made from its metadata.
UnlhaResult OpenFileToAdd(const std::string& path, FileHandle& file, lzh::NewEntry& entry, std::string& report) {
  const std::string_view name = EntryNameOfFile(path);
  if (name.empty()) return Fail(report, UnlhaResult::kFileUnreadable, path, "ファイルの名前がありません");
  // Sharing for reading alone keeps others from writing to the file while it is open, so the size
  // taken below still holds when the data is read. A folder fails to open with these flags and is
  // reported with the system's text.
  file.Reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return Fail(report, UnlhaResult::kFileUnreadable, path, SystemErrorText(GetLastError()));
  BY_HANDLE_FILE_INFORMATION info;
  // The metadata comes from the open handle, not from the path, so it belongs to the very file
  // whose data will be read.
  if (!GetFileInformationByHandle(file.Get(), &info))
    return Fail(report, UnlhaResult::kFileUnreadable, path, SystemErrorText(GetLastError()));
  FileFacts facts;
  facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  facts.attributes = info.dwFileAttributes;
  facts.lastWriteTime = FileTimeValue(info.ftLastWriteTime);
  std::string detail;
  const UnlhaResult result = NewEntryOfFile(name, facts, entry, detail);
  if (result != UnlhaResult::kOk) return Fail(report, result, path, detail);
  return UnlhaResult::kOk;
}

// The old archive, when there is one: it must be LZH, or it stays untouched.
UnlhaResult OpenOldArchive(const std::string& archive, FileHandle& old, bool& exists, std::uint64_t& size,
                           std::string& report) {
  size = 0;
  const DWORD attributes = GetFileAttributesA(archive.c_str());
  // A missing archive is no error: the size stays 0, nothing is opened, and the add creates the
  // archive.
  exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) return UnlhaResult::kOk;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "同じ名前のフォルダがあります");
  // Windows refuses to replace a read-only file; some file systems would not.
  if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(report, UnlhaResult::kNotWritable, archive, "読み取り専用です");
  old.Reset(CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER bytes{};
  if (!old.Valid() || !GetFileSizeEx(old.Get(), &bytes))
    return Fail(report, UnlhaResult::kArchiveUnreadable, archive, SystemErrorText(GetLastError()));
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  // An empty file is no archive either: it may be anything the user made.
  if (size == 0) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "空のファイルです");
  return UnlhaResult::kOk;
}

// Every entry of the old archive but one of the new entry's name, as stored.
UnlhaResult CopyOtherEntries(const std::string& archive, FileSource& in, const std::string& name,
                             const TemporaryFile& temporary, FileSink& sink, bool& replaced, std::string& report) {
  // Each entry found has to be skipped or copied before the next header is asked for. The end of
  // the archive is the one way out with success, and the old end mark is not copied.
  lzh::ArchiveReader reader(in);
  for (;;) {
    lzh::EntryHeader header;
    const lzh::ArchiveStatus status = reader.Next(header);
    if (status == lzh::ArchiveStatus::kEnd) return UnlhaResult::kOk;
    // Tested before the status, because a read stopped by the user would otherwise be reported as
    // a damaged archive.
    if (in.Stopped()) return Fail(report, UnlhaResult::kCancelled, archive, "");
    if (status != lzh::ArchiveStatus::kOk)
      return Fail(report, UnlhaResult::kArchiveUnreadable, archive,
                  status == lzh::ArchiveStatus::kNotLzh ? "LZH 書庫ではありません" : reader.Error());
    lzh::ArchiveStatus copied;
    // An entry in a folder is kept even when its last part matches, since the new entry has no
    // folder. The loop goes on after a match, so several entries of that name are all dropped.
    if (header.folder.empty() && lzh::SameEntryName(header.name, name)) {
      replaced = true;
      copied = reader.Skip();
    } else {
      copied = reader.CopyRaw(sink);
    }
    if (in.Stopped()) return Fail(report, UnlhaResult::kCancelled, archive, "");
    // A failed write concerns the temporary file and its error comes from the sink; other failures
    // are put down to the old archive.
    if (copied == lzh::ArchiveStatus::kWriteFailed)
      return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
    if (copied != lzh::ArchiveStatus::kOk) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, reader.Error());
  }
}

// The new entry and the end mark after the copied ones.
UnlhaResult WriteNewEntry(const UnlhaCommand& command, const std::string& archive, const lzh::NewEntry& entry,
                          FileSource& data, const TemporaryFile& temporary, FileSink& sink, AddProgress& progress,
                          const ProgressWindow& window, AddedEntry& added, std::string& report) {
  std::string detail;
  const UnlhaResult result = WriteFileEntry(entry, data, sink, &progress, added, detail);
  // Cancelling comes first here too: a stopped read of the data can surface as another result. The
  // window is asked as well as the result.
  if (window.Cancelled() || result == UnlhaResult::kCancelled) return Fail(report, UnlhaResult::kCancelled, archive, "");
  if (result == UnlhaResult::kNotWritable)
    return Fail(report, result, temporary.Path(), SystemErrorText(sink.LastError()));
  if (result != UnlhaResult::kOk) return Fail(report, result, command.file, detail);
  // The flush belongs to the test, since bytes the sink still holds could fail to be written after
  // the entry itself succeeded.
  if (!lzh::WriteEndMark(sink) || !sink.Flush())
    return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
  return UnlhaResult::kOk;
}

}  // namespace

UnlhaResult AddFile(HINSTANCE module, HWND owner, const UnlhaCommand& command, std::string& report) {
  const std::string archive = ArchiveNameOfStem(command.archive);
  if (archive.empty()) return Fail(report, UnlhaResult::kBadCommand, command.archive, "書庫の名前がありません");

  FileHandle file;
  lzh::NewEntry entry;
  // The file is opened before the archive is looked at, so a bad file name ends the call without
  // creating anything.
  UnlhaResult result = OpenFileToAdd(command.file, file, entry, report);
  if (result != UnlhaResult::kOk) return result;

  FileHandle old;
  bool exists = false;
  std::uint64_t oldSize = 0;
  result = OpenOldArchive(archive, old, exists, oldSize, report);
  if (result != UnlhaResult::kOk) return result;

  TemporaryFile temporary;
  // The temporary file is made for the archive's path, which ReplaceTarget later gives it.
  if (!temporary.Create(archive)) return Fail(report, UnlhaResult::kNotWritable, archive, SystemErrorText(GetLastError()));
  FileSink sink(temporary.Handle());

  ProgressWindow window(module, owner, entry.name);
  AddProgress progress(window, oldSize, entry.size);
  bool replaced = false;
  if (exists) {
    FileSource in(old.Get(), &progress);
    result = CopyOtherEntries(archive, in, entry.name, temporary, sink, replaced, report);
    if (result != UnlhaResult::kOk) return result;
  }

  // Must come before the file's first read, or its positions would be shown as positions in the
  // old archive and the bar would jump back.
  progress.StartFile();
  FileSource data(file.Get(), &progress);
  AddedEntry added;
  result = WriteNewEntry(command, archive, entry, data, temporary, sink, progress, window, added, report);
  if (result != UnlhaResult::kOk) return result;
  // The last chance to cancel: the end mark is written, but the old archive is still in place.
  if (window.Cancelled()) return Fail(report, UnlhaResult::kCancelled, archive, "");

  // Windows does not replace a file that is held open without delete sharing, so the old archive's
  // handle has to go first. The added file's handle is closed as well; its path may name the
  // archive itself.
  old.Close();
  file.Close();
  if (!temporary.ReplaceTarget()) return Fail(report, UnlhaResult::kNotWritable, archive, SystemErrorText(GetLastError()));

  // WriteFileEntry has filled in the name, method and sizes; the rest is known here alone.
  added.archive = archive;
  added.file = command.file;
  added.created = !exists;
  added.replaced = replaced;
  report = FormatAddReport(added);
  return UnlhaResult::kOk;
}
