#include <memory>

#include "archiver/core/archive_name.h"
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
  AddProgress(ProgressWindow& window, std::uint64_t archiveSize, std::uint64_t fileSize)
      : window_(window), archiveSize_(archiveSize), total_(archiveSize + fileSize) {}
  void StartFile() { inFile_ = true; }
  bool Read(std::uint64_t position) override {
    return window_.Update(inFile_ ? archiveSize_ + position : position, total_);
  }
  bool Report(std::uint64_t done, std::uint64_t) override { return window_.Update(archiveSize_ + done, total_); }

 private:
  ProgressWindow& window_;
  std::uint64_t archiveSize_, total_;
  bool inFile_ = false;
};

UnlhaResult Fail(std::string& report, UnlhaResult result, std::string_view path, std::string_view detail) {
  report = FormatErrorReport(result, path, detail);
  return result;
}

}  // namespace

UnlhaResult AddFile(HINSTANCE module, HWND owner, const UnlhaCommand& command, std::string& report) {
  const std::string archive = ArchiveNameOfStem(command.archive);
  if (archive.empty()) return Fail(report, UnlhaResult::kBadCommand, command.archive, "書庫の名前がありません");
  const std::string name(EntryNameOfFile(command.file));
  if (name.empty()) return Fail(report, UnlhaResult::kFileUnreadable, command.file, "ファイルの名前がありません");

  FileHandle file(CreateFileA(command.file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return Fail(report, UnlhaResult::kFileUnreadable, command.file, SystemErrorText(GetLastError()));
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.Get(), &info))
    return Fail(report, UnlhaResult::kFileUnreadable, command.file, SystemErrorText(GetLastError()));
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return Fail(report, UnlhaResult::kFileUnreadable, command.file, "フォルダは追加できません");
  lzh::NewEntry entry;
  entry.name = name;
  entry.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (entry.size >= lzh::kMaxEntrySize)
    return Fail(report, UnlhaResult::kTooLarge, command.file, std::to_string(entry.size) + " バイト");
  entry.attributes = static_cast<std::uint8_t>(info.dwFileAttributes & 0x27);  // read-only, hidden, system, archive
  entry.creationTime = FileTimeValue(info.ftCreationTime);
  entry.lastWriteTime = FileTimeValue(info.ftLastWriteTime);
  entry.lastAccessTime = FileTimeValue(info.ftLastAccessTime);

  // The old archive, when there is one: it must be LZH, or it stays untouched.
  FileHandle old;
  std::uint64_t oldSize = 0;
  const DWORD attributes = GetFileAttributesA(archive.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "同じ名前のフォルダがあります");
    // Windows refuses to replace a read-only file; some file systems would not.
    if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(report, UnlhaResult::kNotWritable, archive, "読み取り専用です");
    old.Reset(CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!old.Valid() || !GetFileSizeEx(old.Get(), &size))
      return Fail(report, UnlhaResult::kArchiveUnreadable, archive, SystemErrorText(GetLastError()));
    oldSize = static_cast<std::uint64_t>(size.QuadPart);
    // An empty file is no archive either: it may be anything the user made.
    if (oldSize == 0) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, "空のファイルです");
  }

  TemporaryFile temporary;
  if (!temporary.Create(archive)) return Fail(report, UnlhaResult::kNotWritable, archive, SystemErrorText(GetLastError()));
  FileSink sink(temporary.Handle());

  ProgressWindow window(module, owner, name);
  AddProgress progress(window, oldSize, entry.size);
  bool replaced = false;
  if (exists) {
    FileSource in(old.Get(), &progress);
    lzh::ArchiveReader reader(in);
    for (;;) {
      lzh::EntryHeader header;
      const lzh::ArchiveStatus status = reader.Next(header);
      if (status == lzh::ArchiveStatus::kEnd) break;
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
        return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
      if (copied != lzh::ArchiveStatus::kOk) return Fail(report, UnlhaResult::kArchiveUnreadable, archive, reader.Error());
    }
  }

  progress.StartFile();
  FileSource data(file.Get(), &progress);
  lzh::EntryHeader written;
  std::string error;
  const lzh::ArchiveStatus status = lzh::WriteEntry(entry, data, sink, &progress, &written, error);
  if (window.Cancelled() || status == lzh::ArchiveStatus::kCancelled)
    return Fail(report, UnlhaResult::kCancelled, archive, "");
  switch (status) {
    case lzh::ArchiveStatus::kOk: break;
    case lzh::ArchiveStatus::kTooLarge: return Fail(report, UnlhaResult::kTooLarge, command.file, error);
    case lzh::ArchiveStatus::kWriteFailed:
      return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
    default: return Fail(report, UnlhaResult::kFileUnreadable, command.file, error);
  }
  if (!lzh::WriteEndMark(sink) || !sink.Flush())
    return Fail(report, UnlhaResult::kNotWritable, temporary.Path(), SystemErrorText(sink.LastError()));
  if (window.Cancelled()) return Fail(report, UnlhaResult::kCancelled, archive, "");

  old.Close();
  file.Close();
  if (!temporary.ReplaceTarget()) return Fail(report, UnlhaResult::kNotWritable, archive, SystemErrorText(GetLastError()));

  AddedEntry added;
  added.archive = archive;
  added.file = command.file;
  added.name = name;
  added.method = written.method;
  added.originalSize = written.originalSize;
  added.packedSize = written.packedSize;
  added.created = !exists;
  added.replaced = replaced;
  report = FormatAddReport(added);
  return UnlhaResult::kOk;
}
