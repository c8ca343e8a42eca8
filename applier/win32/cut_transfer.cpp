#include "applier/win32/cut_transfer.h"

#include <shlobj.h>

#include "applier/core/transfer_journal.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/journal.h"
#include "applier/win32/replace_at_restart.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/system_dlls.h"
#include "common/win32/file_layer_win32.h"

namespace applier {

namespace {

char g_line[kJournalLineBytes];
constexpr std::size_t kJournalMaxBytes = 2 * kMaxRestoreEntries * kJournalLineBytes + 4 * kJournalLineBytes;
char g_bytes[kJournalMaxBytes];
JournalState g_state;
RestoreList g_list;
char g_listBytes[kRestoreListMaxBytes + 1];

// A plain file of the current folder, whose final path is `finalPath`,
// read whole into `bytes`; its size, or -1.
int ReadPlain(const WidePath& finalPath, std::string_view name, char* bytes, DWORD capacity) {
  FileHandle file;
  std::size_t got = 0;
  if (!OpenPlainFile(finalPath, name, GENERIC_READ, FILE_SHARE_READ, file).Ok() ||
      !ReadWholeFileInto(file, bytes, capacity, got).Ok())
    return -1;
  return got < capacity ? static_cast<int>(got) : -1;
}

// The temporary files a copy cut short left beside the file at `path`
// (copy_over.h: kFreshPrefix for the new bytes, kKeptPrefix for the old
// file during the replace, then one to four hex digits): removed, and
// nothing else.
void RemoveCopyLeftovers(std::string_view path) {
  WidePath pattern(path);
  CutLastName(pattern);
  const std::size_t folder = pattern.View().size();
  static_assert(kFreshPrefix[0] == L'~' && kFreshPrefix[1] == L't', "the pattern below covers both prefixes");
  if (!pattern.Ok() || !AppendWide(pattern, L"\\~t*")) return;
  WIN32_FIND_DATAW entry;
  const FindHandle find(FindFirstFileExW(pattern.CStr(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!find.Valid()) return;
  do {
    const std::wstring_view name(entry.cFileName);
    const bool ours = IsCopyTempName(name, false) &&
                      !(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    pattern.Data()[folder + 1] = 0;
    if (ours && AppendWide(pattern, name)) DeleteFileW(pattern.CStr());
  } while (FindNextFileW(find.Native(), &entry));
}

}  // namespace

bool FinishCutTransfer(const WidePath& folder, const WidePath& finalPath, const RestoreList& list, BackupLog& log,
                       std::string_view package) {
  const int size = ReadPlain(finalPath, kJournalName, g_bytes, sizeof g_bytes);
  if (size < 0 || !ReadJournal(std::string_view(g_bytes, static_cast<std::size_t>(size)), g_state) ||
      g_state.ended || (!package.empty() && package != g_state.package))
    return false;
  WideMessage failures;
  bool allBack = true;
  for (int e = g_state.rows; e-- > 0;) {
    if (!g_state.started[e] || e >= list.count) continue;
    const RestoreEntry& entry = list.entries[e];
    FileContent now;
    // Its old bytes (untouched, or put back by the cut run itself) stay.
    const bool back = (ReadContent(entry.path.View(), now) && now == entry.copy) ||
                      PutCopyBack(entry, finalPath, log, IDS_LOG_PUT_BACK, failures);
    // A replace at the next restart is called off (its waiting file is such
    // a leftover too).
    if (ReplacesAtRestart(entry.path.View(), true) > 0) log.Line(IDS_LOG_RESTART_CALLED_OFF, entry.path.View());
    if (back) RemoveCopyLeftovers(entry.path.View());
    allBack = back && allBack;
  }
  FileHandle file;
  if (OpenPlainFile(finalPath, kJournalName, FILE_APPEND_DATA, FILE_SHARE_READ, file).Ok()) {
    DWORD wrote = 0;
    WriteFile(AsHandle(file), g_line, static_cast<DWORD>(WriteJournalEnd(g_line)), &wrote, nullptr);
    FlushFileBuffers(AsHandle(file));
  }
  WideMessage message;
  message.Say(IDS_CUT_TRANSFER).Line().AddWide(folder.View());
  if (!allBack) message.Line().Say(IDS_NOT_PUT_BACK).AddWide(failures.CStr());
  ShowMessage(nullptr, message, IDS_TRANSFER_CAPTION, MB_OK | (allBack ? MB_ICONINFORMATION : MB_ICONWARNING));
  return true;
}

void FinishCutTransfers(const Sha256Hex& package) {
  WidePath root, previous;
  if (FAILED(FolderPath(CSIDL_LOCAL_APPDATA, root.Data())) || !AppendCp932(root, "\\Tarvelmond\\バックアップ\\"))
    return;
  const std::size_t rootLength = root.View().size();
  WidePath pattern = root;
  if (!AppendWide(pattern, L"*")) return;
  WIN32_FIND_DATAW entry;
  const FindHandle find(FindFirstFileExW(pattern.CStr(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!find.Valid()) return;
  GetCurrentDirectoryW(previous.Size() - 1, previous.Data());
  const bool elevated = RunsElevated();
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] == L'.') continue;
    root.Data()[rootLength] = 0;
    if (!AppendWide(root, entry.cFileName) || !SetCurrentDirectoryW(root.CStr())) continue;
    WidePath finalPath;
    FileHandle folder;
    if (!OpenCurrentFolder(finalPath, folder)) continue;
    BackupLog log;
    const int size = ReadPlain(finalPath, kRestoreListName, g_listBytes, sizeof g_listBytes);
    // With administrator rights, only a list an elevated run recorded.
    if (size >= 0 && ReadRestoreList(std::string_view(g_listBytes, static_cast<std::size_t>(size)), g_list) &&
        (!elevated || RecordRestoreList(Sha256Of(g_listBytes, static_cast<std::size_t>(size)), kCheck))) {
      OpenPlainFile(finalPath, kBackupLogName, FILE_APPEND_DATA, FILE_SHARE_READ, log.Handle());
      FinishCutTransfer(root, finalPath, g_list, log, std::string_view(package.data()));
    }
    log.Close();
  } while (FindNextFileW(find.Native(), &entry));
  SetCurrentDirectoryW(previous.CStr());
}

}  // namespace applier
