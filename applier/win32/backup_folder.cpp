#include "applier/win32/backup_folder.h"

#include <shlobj.h>

#include "applier/core/backup_name.h"
#include "applier/core/package_paths.h"
#include "applier/core/undo_texts.h"
#include "applier/win32/copy_over.h"

namespace applier {

namespace {

constexpr DWORD kChunkBytes = 64 * 1024;
char g_chunk[kChunkBytes];
char g_listBytes[kRestoreListMaxBytes];

// A folder that is there already will do, as long as it is a folder.
bool MakeFolder(const wchar_t* path) {
  const DWORD attributes = CreateDirectoryW(path, nullptr) ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteNewFile(const wchar_t* path, const char* bytes, DWORD size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool written = WriteFile(file, bytes, size, &wrote, nullptr) && wrote == size && FlushFileBuffers(file);
  return CloseHandle(file) && written;
}

}  // namespace

bool HashFile(const wchar_t* path, std::uint64_t& size, std::uint64_t& hash) {
  size = 0;
  hash = kFnvStart;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  bool read;
  while ((read = ReadFile(file, g_chunk, kChunkBytes, &got, nullptr)) && got) {
    hash = HashBytes(g_chunk, got, hash);
    size += got;
  }
  CloseHandle(file);
  return read;
}

bool PutCopyBack(const RestoreEntry& entry, const wchar_t* log, const char* done, WideMessage& failures) {
  SetLastError(0);
  if (CopyOverOldFile(entry.copyName.CStr(), entry.path.CStr())) {
    AppendLogLine(log, {done, entry.path.View()});
    return true;
  }
  const auto reason = ReasonText(GetLastError());
  AppendLogLine(log, {Texts().logNotPutBack, entry.path.View(), " (", reason.View(), ")"});
  failures.Line().Add(entry.path.View()).Add(" (").Add(reason.View()).Add(")");
  return false;
}

const wchar_t* TransferBackup::InFolder(std::string_view name) {
  path_ = folder_;
  if (!AppendWide(path_, L"\\") || !AppendCp932(path_, name)) path_ = WidePath();
  return path_.CStr();
}

void TransferBackup::DeleteFiles(bool all) {
  for (int i = 0; i < list_.count; ++i) DeleteFileW(InFolder(list_.entries[i].copyName.View()));
  DeleteFileW(InFolder(kUndoProgramName));
  DeleteFileW(InFolder(kRestoreListName));
  if (all) DeleteFileW(log_.CStr());
}

bool TransferBackup::KeepFiles(const ApplierSession& session) {
  // Tarvelmond\バックアップ in the local application data, then the run's own
  // folder; two runs within one second get "-2" and on.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                              path_.Data())))
    return false;
  if (!AppendCp932(path_, "\\Tarvelmond") || !MakeFolder(path_.CStr()) || !AppendCp932(path_, "\\バックアップ") ||
      !MakeFolder(path_.CStr()))
    return false;
  SYSTEMTIME now;
  GetLocalTime(&now);
  const BackupTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  BackupFolderName name = MakeBackupFolderName(time, session.titleBlock.title.View());
  if (!WidePath(name.View()).Ok()) name = MakeBackupFolderName(time, "");  // a title of no real characters
  const WidePath parent = path_;
  for (char attempt = '1';; ++attempt) {
    path_ = parent;
    const char suffix[] = {'-', attempt};
    if (!AppendCp932(path_, "\\") || !AppendCp932(path_, name.View()) ||
        (attempt > '1' && !AppendCp932(path_, std::string_view(suffix, 2))))
      return false;
    if (CreateDirectoryW(path_.CStr(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == '9') return false;
  }
  // Only a folder made here is ever emptied and removed again.
  folder_ = path_;
  InFolder(kBackupLogName);
  log_ = path_;
  // The copies keep the old files' bytes and last-write times; they must
  // stay deletable, whatever the old files' attributes were.
  for (int i = 0; i < list_.count; ++i) {
    const WidePath from(list_.entries[i].path.View());
    if (!CopyFileW(from.CStr(), InFolder(list_.entries[i].copyName.View()), TRUE)) return false;
    SetFileAttributesW(path_.CStr(), FILE_ATTRIBUTE_NORMAL);
  }
  WidePath self;
  if (!GetModuleFileNameW(nullptr, self.Data(), self.Size() - 1) ||
      !CopyFileW(self.CStr(), InFolder(kUndoProgramName), TRUE))
    return false;
  const std::size_t size = WriteRestoreList(list_, g_listBytes, sizeof g_listBytes);
  if (!WriteNewFile(InFolder(kRestoreListName), g_listBytes, static_cast<DWORD>(size))) return false;
  path_ = log_;
  return WriteNewFile(log_.CStr(), "Tarvelmond\r\n", 12);
}

bool TransferBackup::Make(HWND owner, const ApplierSession& session, const ExchangeItem& item, const ResultRows& rows) {
  list_.count = 0;
  rows_ = rows.count < 0 ? 0 : rows.count > kMaxPairs ? kMaxPairs : rows.count;
  for (int r = 0; r < rows_; ++r) {
    entryOfRow_[r] = -1;
    const ResultRow& row = rows.rows[r];
    if (!row.found) continue;
    RestoreEntry& entry = list_.entries[list_.count];
    entry.path = row.path;
    entry.copyName = CopyNameOf(list_.count);
    // What the new file will look like there; a new file that cannot be
    // read fails its copy, which then puts everything back.
    WidePath source;
    StartFolderFile(session, item.newNames[row.pair].View(), source);
    HashFile(source.CStr(), entry.newSize, entry.newHash);
    entryOfRow_[r] = list_.count++;
  }
  if (list_.count == 0) return true;
  if (KeepFiles(session)) {
    SetLastError(0);
    return true;
  }
  const DWORD error = GetLastError();
  const WidePath failed = path_;
  if (!folder_.View().empty()) {
    DeleteFiles(true);
    RemoveDirectoryW(folder_.CStr());
    folder_ = WidePath();
  }
  const UndoTexts& texts = Texts();
  WideMessage message;
  message.Add(texts.backupFailed).Line().AddWide(failed.View()).Line().Add(texts.reason).Add(ReasonText(error).View());
  ShowMessage(owner, message, texts.backupCaption, MB_OK | MB_ICONWARNING);
  return false;
}

bool TransferBackup::Note(int row, bool copied, std::string_view target) {
  if (folder_.View().empty() || row >= rows_) return false;
  const UndoTexts& texts = Texts();
  if (copied) {
    AppendLogLine(log_.CStr(), {texts.logReplaced, target});
  } else {
    error_ = GetLastError();
    const WidePath wide(target);
    const DWORD attributes = GetFileAttributesW(wide.CStr());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) error_ = kReadOnlyError;
    // No error at all: the new file's name was no file of the package.
    if (!error_) error_ = ERROR_FILE_NOT_FOUND;
    // A file open elsewhere refuses its replacement as access denied; one
    // whose deletion is refused to one who shares everything is in use.
    if (error_ == ERROR_ACCESS_DENIED) {
      HANDLE file = CreateFileW(wide.CStr(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      else if (GetLastError() == ERROR_SHARING_VIOLATION) error_ = ERROR_SHARING_VIOLATION;
    }
    AppendLogLine(log_.CStr(), {texts.logFailed, target, " (", ReasonText(error_).View(), ")"});
  }
  SetLastError(0);
  if (entryOfRow_[row] < 0) return false;
  replaced_[row] = copied;
  failedRow_ = row;
  return !copied;
}

void TransferBackup::NoteMergeIgnored(std::string_view target) {
  if (!folder_.View().empty()) AppendLogLine(log_.CStr(), {"置換（属性の統合なし）: ", target});
}

void TransferBackup::PutBack(HWND owner) {
  const UndoTexts& texts = Texts();
  WideMessage message;
  message.Add(texts.notReplaced).Line().Add(list_.entries[entryOfRow_[failedRow_]].path.View()).Line();
  message.Add(texts.reason).Add(ReasonText(error_).View()).Line().Line();
  // The copies are named without their folder: the current folder is the
  // backup's for the time being, whatever characters its path holds.
  WidePath current;
  GetCurrentDirectoryW(current.Size() - 1, current.Data());
  SetCurrentDirectoryW(folder_.CStr());
  WideMessage failures;
  bool allBack = true;
  for (int r = failedRow_; r >= 0; --r)
    if (replaced_[r]) allBack = PutCopyBack(list_.entries[entryOfRow_[r]], log_.CStr(), texts.logPutBack, failures) && allBack;
  SetCurrentDirectoryW(current.CStr());
  if (allBack) {
    // Nothing is left to undo: only the log stays.
    DeleteFiles(false);
    message.Add(texts.allPutBack);
  } else {
    message.Add(texts.notPutBack).AddWide(failures.CStr()).Line().AddWide(folder_.View());
  }
  ShowMessage(owner, message, "ファイル転送", MB_OK | MB_ICONWARNING);
}

void TransferBackup::ShowSuccess(HWND owner, const char* firstLine, const char* caption) {
  WideMessage message;
  message.Add(firstLine);
  if (!folder_.View().empty()) {
    const UndoTexts& texts = Texts();
    message.Line().Add(texts.undoLineBefore).AddWide(InFolder(kUndoProgramName)).Add(texts.undoLineAfter);
  }
  ShowMessage(owner, message, caption, MB_OK | MB_ICONWARNING);
}

}  // namespace applier
