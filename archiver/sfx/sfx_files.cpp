#include "archiver/sfx/sfx_files.h"

#include <sddl.h>

#include "archiver/sfx/sfx_system.h"

bool FileSink::Write(const std::uint8_t* data, std::size_t size) {
  // The decoder hands over at most a window's worth at a time.
  DWORD written = 0;
  if (!WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) || written != size) return false;
  return !advance_ || advance_(size);
}

namespace {

constexpr ULONG kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Opens or creates name relative to the folder handle root (or the NT path
// name when root is null), never through a reparse point at its end.
HANDLE OpenRelative(HANDLE root, const wchar_t* name, ACCESS_MASK access, ULONG share, ULONG disposition,
                    ULONG options, PSECURITY_DESCRIPTOR descriptor = nullptr) {
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name);
  text.Length = static_cast<USHORT>(lstrlenW(name) * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, root, descriptor);
  IO_STATUS_BLOCK io;
  HANDLE handle = nullptr;
  const NTSTATUS status =
      sys.NtCreateFile(&handle, access | SYNCHRONIZE, &object, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                       options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  return status >= 0 ? handle : INVALID_HANDLE_VALUE;
}

bool SameBytes(const void* a, const void* b, unsigned size) {
  for (unsigned i = 0; i < size; ++i)
    if (static_cast<const std::uint8_t*>(a)[i] != static_cast<const std::uint8_t*>(b)[i]) return false;
  return true;
}

const std::uint8_t kAdministrators[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
const std::uint8_t kSystem[] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

unsigned SidSize(const void* sid) { return 8 + 4u * static_cast<const std::uint8_t*>(sid)[1]; }

// Who may use the extraction folder: its owner and the SIDs (one or two)
// that its DACL, protected from the base's inherited entries, grants full
// access, inherited by everything inside. When this process is elevated:
// the administrators (the owner) and SYSTEM, so that no process of the
// user can swap a file before the elevated command runs it. When it is not:
// the user alone (the owner), so that no other user can read or plant one.
struct FolderRights {
  const void* sids[2];  // the first is the owner
  int count;
  union {
    TOKEN_USER user;
    std::uint8_t room[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  } token;
};

bool ReadRights(FolderRights& rights) {
  HANDLE token = nullptr;
  // (HANDLE)-1 is the documented value of GetCurrentProcess(), one import fewer.
  if (!sys.OpenProcessToken(reinterpret_cast<HANDLE>(-1), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool known = sys.GetTokenInformation(token, TokenUser, &rights.token, sizeof rights.token, &size);
  const bool elevated =
      sys.GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
  CloseHandle(token);
  rights.sids[0] = elevated ? kAdministrators : rights.token.user.User.Sid;
  rights.sids[1] = kSystem;
  rights.count = elevated ? 2 : 1;
  return known;
}

// The folder's descriptor as set, its DACL in room (the header and two
// entries of the largest SID).
using AclRoom = std::uint8_t[sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE)];
void MakeDescriptor(const FolderRights& rights, AclRoom& room, SECURITY_DESCRIPTOR& descriptor) {
  auto* acl = reinterpret_cast<ACL*>(room);
  std::uint8_t* at = room + sizeof(ACL);
  for (int i = 0; i < rights.count; ++i) {
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(at);
    const unsigned sidSize = SidSize(rights.sids[i]);
    ace->Header.AceType = ACCESS_ALLOWED_ACE_TYPE;
    ace->Header.AceFlags = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    ace->Header.AceSize = static_cast<WORD>(8 + sidSize);
    ace->Mask = FILE_ALL_ACCESS;
    memcpy(&ace->SidStart, rights.sids[i], sidSize);
    at += 8 + sidSize;
  }
  *acl = {ACL_REVISION, 0, static_cast<WORD>(at - room), static_cast<WORD>(rights.count), 0};
  descriptor = {SECURITY_DESCRIPTOR_REVISION, 0, SE_DACL_PRESENT | SE_DACL_PROTECTED,
                const_cast<void*>(rights.sids[0]), nullptr, nullptr, acl};
}

// The descriptor of the folder, read back through its handle: the owner and
// a protected DACL of exactly the entries set, byte for byte. Wine derives a
// file's descriptor from its Unix mode bits (the owner and the entries read
// back are the user's, never protected), so there the comparison cannot be
// made and is skipped.
bool HasOwnDescriptor(HANDLE folder, const FolderRights& rights, const AclRoom& acl) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (sys.GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                          nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  const auto* set = reinterpret_cast<const ACL*>(acl);
  const bool same = owner && dacl && (static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(descriptor)->Control & SE_DACL_PROTECTED) &&
                    SameBytes(owner, rights.sids[0], SidSize(rights.sids[0])) && dacl->AclSize >= set->AclSize &&
                    SameBytes(dacl + 1, set + 1, set->AclSize - sizeof(ACL)) && dacl->AceCount == set->AceCount;
  LocalFree(descriptor);
  return same || GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
}

bool SetBasic(HANDLE file, DWORD attributes) {
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

bool DeleteByHandle(HANDLE file) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Deletes everything inside the folder handle, each entry opened relative to
// it; a folder the command made inside is emptied the same way, a link or
// junction only removed. False when something stayed, or when the listing
// failed for any reason but its end. (The listing's class is one Windows
// has had since Vista; the "full" classes came with Windows 8.)
bool RemoveContents(HANDLE folder) {
  constexpr DWORD kListSize = 8192;
  auto* list = new std::uint8_t[kListSize];
  bool all = true;
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  while (sys.GetFileInformationByHandleEx(folder, kind, list, kListSize)) {
    kind = FileIdBothDirectoryInfo;
    for (const std::uint8_t* at = list;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      const DWORD length = entry->FileNameLength / sizeof(wchar_t);
      const wchar_t* name = entry->FileName;
      const bool dots = name[0] == L'.' && (length == 1 || (length == 2 && name[1] == L'.'));
      if (!dots && length < kMaxFolderPath) {
        wchar_t* own = new wchar_t[length + 1];
        for (DWORD i = 0; i < length; ++i) own[i] = name[i];
        own[length] = 0;
        const bool isFolder = (entry->FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                              FILE_ATTRIBUTE_DIRECTORY;
        HANDLE inside = OpenRelative(folder, own, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES |
                                                      (isFolder ? FILE_LIST_DIRECTORY : 0),
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, 0);
        delete[] own;
        bool removed = false;
        if (inside != INVALID_HANDLE_VALUE) {
          if (entry->FileAttributes & FILE_ATTRIBUTE_READONLY) SetBasic(inside, FILE_ATTRIBUTE_NORMAL);
          removed = (!isFolder || RemoveContents(inside)) && DeleteByHandle(inside);
          CloseHandle(inside);
        }
        all = all && removed;
      } else if (!dots) {
        all = false;
      }
      if (!entry->NextEntryOffset) break;
      at += entry->NextEntryOffset;
    }
  }
  const bool ended = GetLastError() == ERROR_NO_MORE_FILES;  // the listing's own error, before any other call
  delete[] list;
  return all && ended;
}

}  // namespace

bool ExtractionFolder::Create(const wchar_t* base) {
  // The full path ("C:\...\~0123456789abcdef", "\\server\share\...\~...")
  // for the command, and its NT form for the system: "\??\C:\...",
  // "\??\UNC\server\share\...". A base in the "\\?\" or "\\.\" form is
  // not taken.
  wchar_t* const full = path_;
  DWORD length = GetFullPathNameW(base, kMaxFolderPath, full, nullptr);
  // Room for "\", "~", 16 digits, then "\" and a name of one character.
  const bool unc = length > 2 && full[0] == L'\\' && full[1] == L'\\';
  bool made = length > 2 && length + 21 < kMaxFolderPath && !(unc && (full[2] == L'?' || full[2] == L'.'));
  lstrcpyW(ntPath_, unc ? L"\\??\\UNC" : L"\\??\\");
  if (made && full[length - 1] != L'\\') full[length++] = L'\\';

  FolderRights rights;
  AclRoom acl;
  SECURITY_DESCRIPTOR descriptor;
  made = made && ReadRights(rights);
  if (made) MakeDescriptor(rights, acl, descriptor);
  handle_ = nullptr;
  // A name that exists already (by chance, or planted) is never reused:
  // the create fails on it and another name is drawn.
  for (int attempt = 0; made && !handle_ && attempt < 8; ++attempt) {
    std::uint8_t random[8];
    if (!sys.SystemFunction036(random, sizeof random)) break;
    wchar_t* out = full + length;
    *out++ = L'~';
    for (std::uint8_t byte : random) {
      for (int digit : {byte >> 4, byte & 15}) *out++ = static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'a' + digit - 10);
    }
    *out = 0;
    lstrcpyW(ntPath_ + (unc ? 7 : 4), full + unc);
    HANDLE folder = OpenRelative(nullptr, ntPath_, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL,
                                 kShareReadWrite, FILE_CREATE, FILE_DIRECTORY_FILE, &descriptor);
    if (folder != INVALID_HANDLE_VALUE) handle_ = folder;
  }
  // A file system without ACLs (FAT, exFAT) keeps no descriptor: a folder
  // there is anyone's, which an elevated run must not write into.
  DWORD flags = 0;
  withoutAcls_ = handle_ && sys.GetVolumeInformationByHandleW(handle_, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
                 !(flags & FILE_PERSISTENT_ACLS);
  // Refused: removed as any folder is (its handle has no delete right).
  if (handle_ && (withoutAcls_ ? rights.count == 2 : !HasOwnDescriptor(handle_, rights, acl))) Remove();
  return handle_ != nullptr;
}

HANDLE ExtractionFolder::CreateFileIn(const wchar_t* name) const {
  return OpenRelative(handle_, name, GENERIC_WRITE, 0, FILE_CREATE, FILE_NON_DIRECTORY_FILE);
}

bool ExtractionFolder::Remove() {
  if (!handle_) return true;
  // Programs the command started may hold a file a little longer.
  bool emptied = false;
  for (int attempt = 0; attempt < 20 && !emptied; ++attempt) {
    if (attempt) Sleep(250);
    emptied = RemoveContents(handle_);
  }
  // The folder itself: the handle that kept it in place has no delete
  // right (a program's current folder is opened without delete sharing, so
  // a handle with that right would keep the command from starting in it).
  // It is opened once more, never through a link, and deleted only when it
  // is the same folder; for a while, since a program the command started (a
  // console's host, a scanner) may still have it open as its current folder.
  BY_HANDLE_FILE_INFORMATION held, opened;
  const bool known = GetFileInformationByHandle(handle_, &held);
  CloseHandle(handle_);
  handle_ = nullptr;
  bool removed = false;
  for (int attempt = 0; emptied && known && !removed && attempt < 20; ++attempt) {
    if (attempt) Sleep(250);
    HANDLE folder = OpenRelative(nullptr, ntPath_, DELETE | FILE_READ_ATTRIBUTES, kShareReadWrite | FILE_SHARE_DELETE,
                                 FILE_OPEN, FILE_DIRECTORY_FILE);
    if (folder == INVALID_HANDLE_VALUE) continue;
    const bool same = GetFileInformationByHandle(folder, &opened) &&
                      opened.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
                      opened.nFileIndexHigh == held.nFileIndexHigh && opened.nFileIndexLow == held.nFileIndexLow &&
                      !(opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    removed = same && DeleteByHandle(folder);
    CloseHandle(folder);
    if (!same) break;
  }
  return removed;
}
