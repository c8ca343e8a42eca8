#include "applier/win32/backup_folder.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <shlobj.h>

#include "applier/core/backup_name.h"
#include "applier/core/package_paths.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/message_box.h"
#include "applier/win32/replace_at_restart.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/system_dlls.h"
#include "common/win32/file_layer_win32.h"

namespace applier {

namespace {

constexpr DWORD kChunkBytes = 64 * 1024;
char g_chunk[kChunkBytes];
char g_listBytes[kRestoreListMaxBytes];

constexpr char kRecordKey[] = "SOFTWARE\\Tarvelmond\\RestoreLists";
// What the user may do in an elevated run's folder: read and execute.
constexpr DWORD kUserReadExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

// A folder that is there already will do, as long as it is a folder.
bool MakeFolder(const wchar_t* path) {
  const DWORD attributes = CreateDirectoryW(path, nullptr) ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteNewFile(const wchar_t* path, const char* bytes, DWORD size) {
  FileHandle file = HoldHandle(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  DWORD wrote = 0;
  const bool written =
      WriteFile(AsHandle(file), bytes, size, &wrote, nullptr) && wrote == size && FlushFileBuffers(AsHandle(file));
  return file.Reset() && written;
}

// Wine derives a file's descriptor from its Unix mode bits (the owner and
// the entries read back are the user's whatever was set), so there the
// descriptor read back cannot be compared.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

Elevation g_elevation;

// Whether this process's token is elevated (or what tests answer instead),
// and its user into `user` (room for any SID) unless null.
bool ReadToken(BYTE* user, bool& elevated) {
  HANDLE opened;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  const FileHandle token = HoldHandle(opened);
  union {
    TOKEN_USER user;
    TOKEN_ELEVATION elevation;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  } info;
  DWORD size = 0;
  bool read = GetTokenInformation(AsHandle(token), TokenElevation, &info, sizeof info, &size);
  elevated = g_elevation == Elevation::kAsTheToken ? read && info.elevation.TokenIsElevated
                                                   : g_elevation == Elevation::kElevated;
  if (user && (read = GetTokenInformation(AsHandle(token), ::TokenUser, &info, sizeof info, &size)))
    std::memcpy(user, info.user.User.Sid, SECURITY_MAX_SID_SIZE);
  return read;
}

// The administrators' and SYSTEM's SIDs: S-1-5-32-544, S-1-5-18.
constexpr BYTE kAdministrators[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
constexpr BYTE kSystem[] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

bool SameSid(const void* sid, const void* other) {
  const BYTE* a = static_cast<const BYTE*>(sid);
  const DWORD size = 8 + 4 * a[1];
  return a[1] == static_cast<const BYTE*>(other)[1] && std::memcmp(a, other, size) == 0;
}

// The descriptor of a new backup folder, from its SDDL form; LocalFree it.
// (Not elevated, the owner is the token's own: the user.)
PSECURITY_DESCRIPTOR FolderDescriptor(PSID user, bool elevated) {
  LPWSTR sid = nullptr;
  if (!ConvertSidToStringSidW(user, &sid)) return nullptr;
  wchar_t sddl[256];
  std::size_t length = 0;
  for (const char* at = elevated ? "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;" : "D:P(A;OICI;FA;;;"; *at;)
    sddl[length++] = static_cast<wchar_t>(*at++);
  for (const wchar_t* at = sid; *at && length < 250;) sddl[length++] = *at++;
  sddl[length++] = L')';
  sddl[length] = 0;
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  return ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr) ? descriptor
                                                                                                        : nullptr;
}

// Whether the handle's file has none of the `refused` attributes, one name
// unless it may be a folder, and the final path `expected` (compared from
// its unit `skip` on, past "\\?\" for a path as the user writes it).
bool IsAt(const FileHandle& file, const wchar_t* expected, DWORD refused, std::size_t skip) {
  BY_HANDLE_FILE_INFORMATION info;
  WidePath final;
  return GetFileInformationByHandle(AsHandle(file), &info) && !(info.dwFileAttributes & refused) &&
         ((refused & FILE_ATTRIBUTE_DIRECTORY) == 0 || info.nNumberOfLinks == 1) && FinalPathOf(file, final) &&
         final.View().size() > skip && CompareStringOrdinal(final.CStr() + skip, -1, expected, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

void CutLastName(WidePath& path) {
  wchar_t* data = path.Data();
  for (std::size_t i = path.View().size(); i > 0; --i)
    if (data[i - 1] == L'\\') {
      data[i - 1] = 0;
      return;
    }
}

void AnswerElevation(Elevation answer) { g_elevation = answer; }

bool RunsElevated() {
  bool elevated = false;
  ReadToken(nullptr, elevated);
  return elevated;
}

bool IsPrivateFolderDescriptor(PSECURITY_DESCRIPTOR descriptor, PSID user, bool elevated) {
  // The self-relative form, as GetSecurityInfo and the SDDL conversion
  // give it.
  const auto* relative = static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(descriptor);
  const BYTE* base = static_cast<const BYTE*>(descriptor);
  if (!(relative->Control & SE_SELF_RELATIVE) || !(relative->Control & SE_DACL_PROTECTED) || !relative->Owner ||
      !relative->Dacl || !SameSid(base + relative->Owner, elevated ? kAdministrators : user))
    return false;
  const auto* dacl = reinterpret_cast<const ACL*>(base + relative->Dacl);
  const BYTE* ace = reinterpret_cast<const BYTE*>(dacl + 1);
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(ace);
    const void* sid = &allowed->SidStart;
    const bool fits = SameSid(sid, user) ? !elevated || (allowed->Mask & ~kUserReadExecute) == 0
                                         : elevated && (SameSid(sid, kAdministrators) || SameSid(sid, kSystem));
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (allowed->Header.AceFlags & INHERITED_ACE) || !fits)
      return false;
    ace += allowed->Header.AceSize;
  }
  return dacl->AceCount != 0;
}

bool FinalPathOf(const FileHandle& handle, WidePath& path) {
  const DWORD length = GetFinalPathNameByHandleW(AsHandle(handle), path.Data(), path.Size(), FILE_NAME_NORMALIZED);
  return length != 0 && length < static_cast<DWORD>(path.Size());
}

bool OpenCurrentFolder(WidePath& path, FileHandle& folder) {
  if (Hold(folder, CreateFileW(L".", FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)) &&
      FinalPathOf(folder, path))
    return true;
  folder.Reset();
  return false;
}

FileStatus OpenPlainFile(const WidePath& folder, std::string_view name, DWORD access, DWORD share, FileHandle& file) {
  file.Reset();
  WidePath expected = folder;
  if (!AppendWide(expected, L"\\") || !AppendCp932(expected, name)) return kElsewhere;
  if (!Hold(file, CreateFileW(expected.CStr() + folder.View().size() + 1, access | FILE_READ_ATTRIBUTES, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)))
    return LastFileStatus(ERROR_FILE_NOT_FOUND);
  if (!IsAt(file, expected.CStr(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 0)) {
    file.Reset();
    return kElsewhere;
  }
  return {};
}

bool ReadContent(const FileHandle& file, FileContent& content) {
  Sha256 hash;
  content.size = 0;
  DWORD got = 0;
  bool read;
  while ((read = ReadFile(AsHandle(file), g_chunk, kChunkBytes, &got, nullptr)) && got) {
    hash.Add(g_chunk, got);
    content.size += got;
  }
  content.digest = hash.Finish();
  return read;
}

bool ReadContent(const wchar_t* path, FileContent& content) {
  const FileHandle file = HoldHandle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  return file.Valid() && ReadContent(file, content);
}

bool ReadContent(std::string_view path, FileContent& content) {
  const WidePath wide(path);
  return wide.Ok() && ReadContent(wide.CStr(), content);
}

bool RecordRestoreList(const Sha256Digest& list, RecordStep step) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, WidePath(std::string_view(kRecordKey)).CStr(), 0, nullptr, 0, step == kCheck ? KEY_QUERY_VALUE : KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const WidePath name{std::string_view(Sha256ToHex(list).data())};
  DWORD value = 1, size = sizeof value, type = REG_DWORD;
  const LONG done =
      step == kKeep   ? RegSetValueExW(key, name.CStr(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), size)
      : step == kDrop ? RegDeleteValueW(key, name.CStr())
                      : RegQueryValueExW(key, name.CStr(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return done == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

bool LeadsWhereRecorded(std::string_view path) {
  WidePath wide(path);
  if (!wide.Ok()) return false;
  for (int tries = 0; tries < 2; ++tries) {
    const FileHandle file = HoldHandle(CreateFileW(wide.CStr(), FILE_READ_ATTRIBUTES,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING,
                                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) {
      if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
      CutLastName(wide);  // the file is gone: its folder then
      continue;
    }
    return IsAt(file, wide.CStr(), FILE_ATTRIBUTE_REPARSE_POINT, 4);
  }
  return false;
}

bool PutCopyBack(const RestoreEntry& entry, const WidePath& folder, BackupLog& log, UINT done, WideMessage& failures) {
  FileHandle copy;
  FileStatus error = OpenPlainFile(folder, entry.copyName.View(), GENERIC_READ, FILE_SHARE_READ, copy);
  FileContent content;
  if (error.Ok() && (!ReadContent(copy, content) || content != entry.copy)) error = kCopyChanged;
  if (error.Ok() && !LeadsWhereRecorded(entry.path.View())) error = kElsewhere;
  if (error.Ok()) error = CopyOverOldFile(entry.copyName.CStr(), entry.path.CStr());
  copy.Reset();
  if (error.Ok()) {
    log.Line(done, entry.path.View());
    return true;
  }
  log.Line(IDS_LOG_NOT_PUT_BACK, entry.path.View(), error);
  failures.Line().Add(entry.path.View()).Add(" (").AddWide(FailureReason(error).View()).Add(")");
  return false;
}

const wchar_t* TransferBackup::InFolder(std::string_view name) {
  path_ = folder_;
  if (!AppendWide(path_, L"\\") || !AppendCp932(path_, name)) path_ = WidePath();
  const std::size_t skip = folder_.View().size() + 1;
  return path_.View().size() > skip ? path_.CStr() + skip : L"";
}

void TransferBackup::Leave() {
  journal_.End();
  log_.Close();
  if (handle_.Valid()) {
    handle_.Reset();
    SetCurrentDirectoryW(previous_.CStr());
  }
}

void TransferBackup::RemoveAll() {
  journal_.End();
  DeleteFileW(InFolder(kJournalName));
  for (int i = 0; i < list_.count; ++i) DeleteFileW(InFolder(list_.entries[i].copyName.View()));
  DeleteFileW(InFolder(kUndoProgramName));
  DeleteFileW(InFolder(kRestoreListName));
  log_.Close();
  DeleteFileW(InFolder(kBackupLogName));
  if (recorded_) RecordRestoreList(listDigest_, kDrop);
  recorded_ = false;
  Leave();
  RemoveDirectoryW(folder_.CStr());
  folder_ = WidePath();
}

FileStatus TransferBackup::KeepFiles(const ApplierSession& session) {
  // Why a step failed, taken right at its call.
  const auto failed = [] { return LastFileStatus(ERROR_GEN_FAILURE); };
  // Tarvelmond\バックアップ in the local application data, then the run's own
  // folder; two runs within one second get "-2" and on.
  if (FAILED(FolderPath(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, path_.Data())) ||
      !AppendCp932(path_, "\\Tarvelmond") || !MakeFolder(path_.CStr()) || !AppendCp932(path_, "\\バックアップ") ||
      !MakeFolder(path_.CStr()))
    return failed();
  bool elevated = false;
  BYTE user[SECURITY_MAX_SID_SIZE];
  if (!ReadToken(user, elevated)) return failed();
  PSECURITY_DESCRIPTOR descriptor = FolderDescriptor(user, elevated);
  if (!descriptor) return failed();
  SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
  SYSTEMTIME now;
  GetLocalTime(&now);
  const BackupTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  BackupFolderName name = MakeBackupFolderName(time, session.titleBlock.title.View());
  if (!WidePath(name.View()).Ok()) name = MakeBackupFolderName(time, "");  // a title of no real characters
  const WidePath parent = path_;
  bool made = false;
  FileStatus why{FileProblem::kNotFound, ERROR_INVALID_NAME};
  for (char attempt = '1'; !made; ++attempt) {
    path_ = parent;
    const char suffix[] = {'-', attempt};
    if (!AppendCp932(path_, "\\") || !AppendCp932(path_, name.View()) ||
        (attempt > '1' && !AppendCp932(path_, std::string_view(suffix, 2))))
      break;
    // A name that is there already (by chance, or planted) is never used.
    made = CreateDirectoryW(path_.CStr(), &security);
    if (!made) why = failed();
    if (!made && (why.systemCode != ERROR_ALREADY_EXISTS || attempt == '9')) break;
  }
  LocalFree(descriptor);
  if (!made) return why;
  // Only a folder made here is ever emptied and removed again.
  folder_ = path_;
  GetCurrentDirectoryW(previous_.Size() - 1, previous_.Data());
  if (!SetCurrentDirectoryW(folder_.CStr())) return failed();
  if (!OpenCurrentFolder(finalPath_, handle_)) {
    why = failed();
    SetCurrentDirectoryW(previous_.CStr());
    return why;
  }
  // What the folder's handle reads back is what was set: the folder was not
  // swapped for another between its creation and its opening.
  PSECURITY_DESCRIPTOR readBack = nullptr;
  const DWORD readError = GetSecurityInfo(AsHandle(handle_), SE_FILE_OBJECT,
                                         OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                         nullptr, nullptr, &readBack);
  if (readError != ERROR_SUCCESS) return FileStatusOf(readError);
  const bool private_ = IsPrivateFolderDescriptor(readBack, user, elevated) || UnderWine();
  LocalFree(readBack);
  if (!private_) return FileStatusOf(ERROR_ACCESS_DENIED);
  if (!log_.Take(CreateFileW(InFolder(kBackupLogName), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr)))
    return failed();
  // The copies keep the old files' bytes and last-write times; they must
  // stay deletable, whatever the old files' attributes were. What the list
  // says of each is what its handle in the folder reads.
  for (int i = 0; i < list_.count; ++i) {
    RestoreEntry& entry = list_.entries[i];
    const WidePath from(entry.path.View());
    const wchar_t* copy = InFolder(entry.copyName.View());
    if (!CopyFileW(from.CStr(), copy, TRUE)) return failed();
    SetFileAttributesW(copy, FILE_ATTRIBUTE_NORMAL);
    FileHandle kept;
    if (!(why = OpenPlainFile(finalPath_, entry.copyName.View(), GENERIC_READ, FILE_SHARE_READ, kept)).Ok()) return why;
    if (!ReadContent(kept, entry.copy)) return failed();
  }
  WidePath self;
  if (!GetModuleFileNameW(nullptr, self.Data(), self.Size() - 1) || !CopyFileW(self.CStr(), InFolder(kUndoProgramName), TRUE))
    return failed();
  const std::size_t size = WriteRestoreList(list_, g_listBytes, sizeof g_listBytes);
  if (!size || !WriteNewFile(InFolder(kRestoreListName), g_listBytes, static_cast<DWORD>(size))) return failed();
  // An elevated undo trusts only a list an elevated run recorded.
  listDigest_ = Sha256Of(g_listBytes, size);
  if (elevated && !(recorded_ = RecordRestoreList(listDigest_, kKeep))) return failed();
  // No replace without its journal on the disk.
  if (!(why = journal_.Begin(list_.count, PackageIdOf(session.rawText.data()))).Ok()) return why;
  path_ = folder_;
  log_.Write("Tarvelmond\r\n");
  return {};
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
    ReadContent(source.CStr(), entry.written);
    // Rebuilt from a delta: the new file the version list names.
    if (!row.delta.entry.Empty()) entry.written = {row.delta.newFile.size, row.delta.newFile.hash};
    entryOfRow_[r] = list_.count++;
  }
  if (list_.count == 0) return true;
  const FileStatus error = KeepFiles(session);
  if (error.Ok()) return true;
  const WidePath failed = path_;
  if (!folder_.View().empty()) RemoveAll();
  Leave();
  WideMessage message;
  message.Say(IDS_BACKUP_FAILED).Line().AddWide(failed.View()).Line().Say(IDS_REASON).AddWide(FailureReason(error).View());
  ShowMessage(owner, message, IDS_BACKUP_CAPTION, MB_OK | MB_ICONWARNING);
  return false;
}

bool TransferBackup::ReplaceAtRestart(int row, const wchar_t* source, bool fresh, const wchar_t* target) {
  if (folder_.View().empty() || row >= rows_ || entryOfRow_[row] < 0 || !RunsElevated()) return false;
  const RestoreEntry& entry = list_.entries[entryOfRow_[row]];
  if (!ScheduleReplace(source, fresh, target)) return false;
  log_.Line(IDS_LOG_AT_RESTART, entry.path.View());
  atRestart_[row] = pending_ = true;
  return true;
}

void TransferBackup::WillReplace(int row) {
  if (!folder_.View().empty() && row < rows_ && entryOfRow_[row] >= 0) journal_.Start(entryOfRow_[row]);
}

bool TransferBackup::Note(int row, const FileStatus& copy, std::string_view target) {
  if (folder_.View().empty() || row >= rows_) return false;
  const bool copied = copy.Ok();
  if (copied && entryOfRow_[row] >= 0) journal_.Done(entryOfRow_[row]);
  if (copied) {
    log_.Line(IDS_LOG_REPLACED, target);
  } else {
    error_ = copy;
    const WidePath wide(target);
    const DWORD attributes = GetFileAttributesW(wide.CStr());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      error_ = FileStatusOf(ERROR_FILE_READ_ONLY);
    // A file open elsewhere refuses its replacement as access denied; one
    // whose deletion is refused to one who shares everything is in use.
    if (error_.systemCode == ERROR_ACCESS_DENIED) {
      const FileHandle file = HoldHandle(CreateFileW(wide.CStr(), DELETE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, 0, nullptr));
      if (!file.Valid() && GetLastError() == ERROR_SHARING_VIOLATION) error_ = FileStatusOf(ERROR_SHARING_VIOLATION);
    }
    log_.Line(IDS_LOG_FAILED, target, error_);
  }
  if (entryOfRow_[row] < 0) return false;
  replaced_[row] = copied;
  failedRow_ = row;
  return !copied;
}

void TransferBackup::NoteMergeIgnored(std::string_view target) {
  if (!folder_.View().empty()) log_.Line(IDS_LOG_MERGE_IGNORED, target);
}

void TransferBackup::PutBack(HWND owner) {
  WideMessage message;
  message.Say(IDS_NOT_REPLACED).Line().Add(list_.entries[entryOfRow_[failedRow_]].path.View()).Line();
  message.Say(IDS_REASON).AddWide(FailureReason(error_).View()).Line().Line();
  // The copies are named without their folder: the current folder is the
  // backup's while the backup lasts.
  WideMessage failures;
  bool allBack = true;
  for (int r = failedRow_; r >= 0; --r)
    if (atRestart_[r]) {
      // Nothing left to replace at the restart: the old file stays.
      const std::string_view path = list_.entries[entryOfRow_[r]].path.View();
      if (ReplacesAtRestart(path, true) > 0) log_.Line(IDS_LOG_RESTART_CALLED_OFF, path);
      replaced_[r] = false;
    }
  for (int r = failedRow_; r >= 0; --r)
    if (replaced_[r])
      allBack = PutCopyBack(list_.entries[entryOfRow_[r]], finalPath_, log_, IDS_LOG_PUT_BACK, failures) && allBack;
  if (allBack) {
    // Nothing is left to undo, and a folder of a log alone would only
    // puzzle: nothing of the backup stays.
    RemoveAll();
    message.Say(IDS_ALL_PUT_BACK);
  } else {
    message.Say(IDS_NOT_PUT_BACK).AddWide(failures.CStr()).Line().AddWide(folder_.View());
  }
  ShowMessage(owner, message, IDS_TRANSFER_CAPTION, MB_OK | MB_ICONWARNING);
}

void TransferBackup::ShowSuccess(HWND owner, WideMessage& message, UINT caption) {
  if (!folder_.View().empty()) {
    message.Line().Say(IDS_UNDO_LINE_BEFORE).AddWide(folder_.View()).AddWide(L"\\").Add(kUndoProgramName);
    message.Say(IDS_UNDO_LINE_AFTER);
  }
  ShowMessage(owner, message, caption, MB_OK | MB_ICONWARNING);
}

}  // namespace applier
