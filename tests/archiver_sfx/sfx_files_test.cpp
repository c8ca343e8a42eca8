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

class ExtractionFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadSystemCalls());
    real = sys;
    ASSERT_TRUE(Cp932ToWide(base_.Path(), base_wide_, MAX_PATH));
  }
  void TearDown() override { sys = real; }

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

}  // namespace
