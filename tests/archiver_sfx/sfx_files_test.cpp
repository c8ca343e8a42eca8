// The stub's extraction folder with the system calls it is handed: the
// table of sfx_system.h filled as the stub fills it, then some of its calls
// replaced, to see what the folder asks of the system and how it meets what
// only some Windows versions, file systems or other processes do.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archiver/sfx/sfx_files.h"
#include "archiver/sfx/sfx_system.h"
#include "common/win32/wide_text.h"
#include "tests/support/test_folder.h"

namespace {

SystemCalls real;

// What the folder's create asked for: its NT path and its descriptor.
struct SeenCreate {
  std::wstring name;
  bool hasDescriptor = false;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  std::vector<std::uint8_t> owner;
  std::vector<std::vector<std::uint8_t>> entries;  // each allowed entry's SID
  std::vector<DWORD> masks, flags;
} seen;

std::vector<std::uint8_t> SidBytes(PSID sid) {
  const auto* bytes = static_cast<const std::uint8_t*>(sid);
  return std::vector<std::uint8_t>(bytes, bytes + GetLengthSid(sid));
}

NTSTATUS NTAPI RecordingCreate(PHANDLE handle, ACCESS_MASK access, POBJECT_ATTRIBUTES object, PIO_STATUS_BLOCK io,
                               PLARGE_INTEGER size, ULONG attributes, ULONG share, ULONG disposition, ULONG options,
                               PVOID ea, ULONG eaLength) {
  if (disposition == FILE_CREATE && (options & FILE_DIRECTORY_FILE)) {
    seen = SeenCreate();
    seen.name.assign(object->ObjectName->Buffer, object->ObjectName->Length / sizeof(wchar_t));
    PSECURITY_DESCRIPTOR descriptor = object->SecurityDescriptor;
    seen.hasDescriptor = descriptor != nullptr;
    if (descriptor) {
      DWORD revision = 0;
      GetSecurityDescriptorControl(descriptor, &seen.control, &revision);
      PSID owner = nullptr;
      BOOL defaulted = FALSE, present = FALSE;
      if (GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) && owner) seen.owner = SidBytes(owner);
      PACL dacl = nullptr;
      if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present && dacl) {
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
          ACCESS_ALLOWED_ACE* ace = nullptr;
          if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) {
            seen.entries.push_back({});
            continue;
          }
          seen.entries.push_back(SidBytes(&ace->SidStart));
          seen.masks.push_back(ace->Mask);
          seen.flags.push_back(ace->Header.AceFlags);
        }
      }
    }
  }
  return real.NtCreateFile(handle, access, object, io, size, attributes, share, disposition, options, ea, eaLength);
}

// The token as an elevated administrator's, or as a standard user's (Wine
// runs every program elevated).
template <DWORD kElevated>
BOOL WINAPI TokenElevatedAs(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID out, DWORD size, PDWORD needed) {
  if (kind != TokenElevation) return real.GetTokenInformation(token, kind, out, size, needed);
  static_cast<TOKEN_ELEVATION*>(out)->TokenIsElevated = kElevated;
  return TRUE;
}

std::vector<std::uint8_t> UserSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  std::uint8_t buffer[256];
  DWORD size = 0;
  std::vector<std::uint8_t> sid;
  if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
    sid = SidBytes(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
  CloseHandle(token);
  return sid;
}

const std::vector<std::uint8_t> kAdministrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
const std::vector<std::uint8_t> kSystem = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

// Windows 7 and Vista: the "full" listing classes came with Windows 8.
BOOL WINAPI ListingAsWindows7(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID out, DWORD size) {
  if (kind == FileFullDirectoryInfo || kind == FileFullDirectoryRestartInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return real.GetFileInformationByHandleEx(file, kind, out, size);
}

// A listing that fails once, mid-way: the first page cut after its first
// entry, then the next call fails (a network drive's hiccup, a scanner).
bool listingFailed = false;
BOOL WINAPI ListingFailingOnce(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID out, DWORD size) {
  static bool cut = false;
  if (cut && !listingFailed) {
    cut = false;
    listingFailed = true;
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  const BOOL listed = real.GetFileInformationByHandleEx(file, kind, out, size);
  if (listed && !listingFailed && !cut) {
    static_cast<FILE_ID_BOTH_DIR_INFO*>(out)->NextEntryOffset = 0;
    cut = true;
  }
  return listed;
}

NTSTATUS NTAPI RefusingCreate(PHANDLE handle, ACCESS_MASK access, POBJECT_ATTRIBUTES object, PIO_STATUS_BLOCK io,
                              PLARGE_INTEGER size, ULONG attributes, ULONG share, ULONG disposition, ULONG options,
                              PVOID ea, ULONG eaLength) {
  if (disposition != FILE_CREATE)
    return real.NtCreateFile(handle, access, object, io, size, attributes, share, disposition, options, ea, eaLength);
  seen.name.assign(object->ObjectName->Buffer, object->ObjectName->Length / sizeof(wchar_t));
  return static_cast<NTSTATUS>(0xC0000022);  // STATUS_ACCESS_DENIED
}

// A FAT or exFAT drive: no persistent ACLs.
BOOL WINAPI VolumeWithoutAcls(HANDLE, LPWSTR, DWORD, LPDWORD, LPDWORD, LPDWORD flags, LPWSTR, DWORD) {
  *flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  return TRUE;
}

class ExtractionFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadSystemCalls());
    real = sys;
    ASSERT_TRUE(Cp932ToWide(base_.Path(), base_wide_, MAX_PATH));
  }
  void TearDown() override { sys = real; }

  // A folder made in the base with a few files written into it.
  void MakeWithFiles(ExtractionFolder& folder) {
    ASSERT_TRUE(folder.Create(base_wide_));
    for (const wchar_t* name : {L"a.txt", L"\u8868.dll", L"c.exe"}) {
      HANDLE file = folder.CreateFileIn(name);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      EXPECT_TRUE(WriteFile(file, "bytes", 5, &written, nullptr));
      CloseHandle(file);
    }
    ASSERT_EQ(base_.Names().size(), 1u);
    ASSERT_EQ(base_.Names(base_.Names()[0]).size(), 3u);
  }

  TestFolder base_;
  wchar_t base_wide_[MAX_PATH] = {};
};

// The folder's descriptor as it is created: a protected DACL (no entry of
// the base's is inherited) of full access, inherited inside, to the user
// alone and owned by the user when not elevated; to the administrators and
// SYSTEM, owned by the administrators, when elevated.
TEST_F(ExtractionFolderTest, IsCreatedWithADescriptorOfItsOwnElevatedOrNot) {
  for (bool elevated : {false, true}) {
    SCOPED_TRACE(elevated ? "elevated" : "not elevated");
    sys.NtCreateFile = RecordingCreate;
    sys.GetTokenInformation = elevated ? TokenElevatedAs<1> : TokenElevatedAs<0>;
    ExtractionFolder folder;
    ASSERT_TRUE(folder.Create(base_wide_));
    EXPECT_TRUE(folder.Remove());
    ASSERT_TRUE(seen.hasDescriptor) << "the folder would inherit the base's entries";
    EXPECT_TRUE(seen.control & SE_DACL_PROTECTED);
    const std::vector<std::vector<std::uint8_t>> expected =
        elevated ? std::vector<std::vector<std::uint8_t>>{kAdministrators, kSystem}
                 : std::vector<std::vector<std::uint8_t>>{UserSid()};
    EXPECT_EQ(seen.owner, expected[0]);
    EXPECT_EQ(seen.entries, expected);
    for (DWORD mask : seen.masks) EXPECT_EQ(mask, static_cast<DWORD>(FILE_ALL_ACCESS));
    for (DWORD flags : seen.flags) EXPECT_EQ(flags, static_cast<DWORD>(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
  }
}

// The folder is listed with a class every supported Windows has: on
// Windows 7 and Vista the removal empties and removes it as elsewhere.
TEST_F(ExtractionFolderTest, IsRemovedWhereOnlyTheListingClassesOfVistaExist) {
  sys.GetFileInformationByHandleEx = ListingAsWindows7;
  ExtractionFolder folder;
  MakeWithFiles(folder);
  EXPECT_TRUE(folder.Remove());
  EXPECT_EQ(base_.Names(), std::vector<std::string>{});
}

// A listing call that fails for any reason but its end is a failure, never
// an empty folder: the removal tries again and removes everything.
TEST_F(ExtractionFolderTest, TakesAListingThatFailsMidWayForAFailureAndTriesAgain) {
  sys.GetFileInformationByHandleEx = ListingFailingOnce;
  listingFailed = false;
  ExtractionFolder folder;
  MakeWithFiles(folder);
  EXPECT_TRUE(folder.Remove());
  EXPECT_TRUE(listingFailed);
  EXPECT_EQ(base_.Names(), std::vector<std::string>{});
}

// The NT form of the folder's path: "\??\UNC\server\share\..." for a UNC
// base; a base in the "\\?\" form is not taken.
TEST_F(ExtractionFolderTest, GivesAUncBaseTheNtUncForm) {
  sys.NtCreateFile = RefusingCreate;
  struct Case {
    const wchar_t* base;
    std::wstring prefix;  // of the NT path asked for; empty: none asked for
  };
  const Case cases[] = {
      {L"\\\\server\\share\\updates", L"\\??\\UNC\\server\\share\\updates\\~"},
      {L"\\\\server\\share\\", L"\\??\\UNC\\server\\share\\~"},
      {L"C:\\updates", L"\\??\\C:\\updates\\~"},
      {L"\\\\?\\C:\\updates", L""},
      {L"\\\\.\\C:\\updates", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.base)));
    seen = SeenCreate();
    ExtractionFolder folder;
    EXPECT_FALSE(folder.Create(c.base));
    EXPECT_EQ(seen.name.substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(seen.name.size(), c.prefix.empty() ? 0 : c.prefix.size() + 16);
  }
}

// On a file system without ACLs (FAT, exFAT) an elevated run makes no
// folder (it could not keep it from the user's processes) and says why, so
// that the stub takes the user's temporary folder; a run that is not
// elevated makes its folder there as on any drive.
TEST_F(ExtractionFolderTest, AnElevatedRunMakesNoFolderOnAFileSystemWithoutAcls) {
  sys.GetVolumeInformationByHandleW = VolumeWithoutAcls;
  for (bool elevated : {true, false}) {
    SCOPED_TRACE(elevated ? "elevated" : "not elevated");
    sys.GetTokenInformation = elevated ? TokenElevatedAs<1> : TokenElevatedAs<0>;
    ExtractionFolder folder;
    EXPECT_EQ(folder.Create(base_wide_), !elevated);
    EXPECT_EQ(folder.WithoutAcls(), true);
    EXPECT_EQ(base_.Names().size(), elevated ? 0u : 1u);
    EXPECT_TRUE(folder.Remove());
    EXPECT_EQ(base_.Names(), std::vector<std::string>{});
  }
}

}  // namespace
