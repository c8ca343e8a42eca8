// The backup before a transfer, the put-back after a failed copy and the
// undo by 元に戻す.exe, with the real Tarvelmond.exe started in a prepared
// start folder and driven through its windows from this process.
#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "applier/core/restore_list.h"
#include "applier/win32/backup_folder.h"
#include "applier/win32/undo_message.h"
#include "common/win32/file_layer_win32.h"
#include "common/hex_text.h"
#include "common/sha256.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"
#include "tests/support/test_folder.h"

using namespace applier_test;

namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  std::string text(2 * size, '\0');
  WriteHex(bytes, size, text.data());
  return text;
}

// The size and SHA-256 fields of a restore list line for these bytes.
std::string ContentFields(const std::string& bytes) {
  std::uint8_t size[8];
  for (int i = 0; i < 8; ++i) size[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(bytes.size()) >> (56 - 8 * i));
  const Sha256Digest digest = Sha256Of(bytes.data(), bytes.size());
  return Hex(size, 8) + "\t" + Hex(digest.data(), digest.size());
}

// The restore list line of an old file kept with `oldBytes` and replaced by
// "new " + newName.
std::string ListLine(const std::string& path, const char* copy, const std::string& oldBytes,
                     const std::string& newName) {
  return path + "\t" + copy + "\t" + ContentFields(oldBytes) + "\t" + ContentFields("new " + newName) + "\r\n";
}

// A file read while the applier may hold it open for writing.
std::string ReadShared(const std::string& path) {
  HANDLE file = CreateFileW(WidePath(path).CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(65536, '\0');
  DWORD got = 0;
  ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

// What an elevated run records of the list it wrote, done here for a list
// this test writes (the undo of these tests runs elevated under Wine, as
// 元に戻す.exe asks for highestAvailable).
void RecordAsAnElevatedRunWould(const std::string& list) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tarvelmond\\RestoreLists", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const Sha256Hex name = Sha256ToHex(Sha256Of(list.data(), list.size()));
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueExA(key, name.data(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// The deletes and renames Windows is to carry out at its next start.
std::string PendingAtRestart() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return "";
  std::wstring value(32768, L'\0');
  DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  const bool got = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(&value[0]), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!got) return "";
  value.resize(size / sizeof(wchar_t));
  for (wchar_t& c : value)
    if (!c) c = L'|';
  char bytes[65536 * 2] = {};
  WideToCp932(value, bytes, sizeof bytes);
  return bytes;
}

class Undo : public ::testing::Test {
 protected:
  void SetUp() override { backupsBefore_ = FolderNames(BackupRoot()); }
  void TearDown() override {
    for (const std::string& name : FolderNames(BackupRoot()))
      if (std::find(backupsBefore_.begin(), backupsBefore_.end(), name) == backupsBefore_.end())
        RemoveTree(BackupRoot() + "\\" + name);
  }

  // Item A: the two old files on d: replaced by x.dll and y.dll.
  void Prepare(const std::string& title = "Package") {
    WriteText(OldOne(), "old one");
    SetLastWriteUtc(OldOne(), 2001, 2, 3, 4, 5);
    WriteText(OldTwo(), "old two, longer");
    SetLastWriteUtc(OldTwo(), 2002, 3, 4, 5, 6);
    timeOne_ = LastWriteTime(OldOne());
    timeTwo_ = LastWriteTime(OldTwo());
    ExtractPackage(start_.Path(),
                   "TIT=" + title + "\r\nNAM=A\r\nMOT=" + nameOne_ + "\r\nNEW=x.dll\r\nFEND\r\nMOT=" + nameTwo_ +
                       "\r\nNEW=y.dll\r\nFEND\r\nNEND\r\n",
                   {"x.dll", "y.dll"});
  }
  // Item choice, the results dialog of item A, then 全交換開始.
  void StartTransfer(ApplierProcess& applier) {
    HWND choice = applier.WaitForWindow("Tarvelmond Dialog");
    ASSERT_TRUE(choice && GetDlgItem(choice, IDC_ITEM_COMBO));
    applier.PostCommand(choice, IDC_ITEM_APPLY);
    ASSERT_TRUE(applier.WaitUntilGone(choice));
    HWND results = applier.WaitForWindow("Tarvelmond Dialog");
    ASSERT_TRUE(results && GetDlgItem(results, IDC_RESULTS_CORRECT));
    applier.PostCommand(results, IDC_RESULTS_TRANSFER);
  }
  // A whole successful run; the backup folder it made.
  std::string Transfer() {
    ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
    StartTransfer(applier);
    const std::string text = applier.AnswerMessageBox("交換作業");
    EXPECT_EQ(applier.WaitForExit(), 0);
    const std::string backup = NewBackupFolder(backupsBefore_);
    EXPECT_NE(backup, "");
    EXPECT_EQ(text, "ファイルコピーが正常に終了しました。\r\n元に戻すには " + backup +
                        "\\元に戻す.exe を起動してください。");
    return backup;
  }
  // 元に戻す.exe started in its backup folder: its dialog.
  HWND StartUndo(ApplierProcess& undo) {
    HWND dialog = undo.WaitForWindow("元に戻す - Tarvelmond", "#32770");
    EXPECT_TRUE(dialog && GetDlgItem(dialog, IDC_RESTORE_START));
    return dialog;
  }
  static int ListedLength(HWND dialog, int row) {
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_RESTORE_FILES, LB_GETTEXTLEN, row, 0));
  }

  std::string OldOne() const { return onD_.File("app\\" + nameOne_); }
  std::string OldTwo() const { return onD_.File("app\\" + nameTwo_); }

  DriveFolder start_{"c:\\"};
  DriveFolder onD_{"d:\\"};
  const std::string nameOne_ = Unique("undo1"), nameTwo_ = Unique("undo2");
  std::uint64_t timeOne_ = 0, timeTwo_ = 0;
  std::vector<std::string> backupsBefore_;
};

}  // namespace

TEST_F(Undo, TheBackupHoldsTheOldFilesAndTheUndoBringsThemBack) {
  Prepare("表|Package?");  // a title a folder name cannot hold as it is
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  EXPECT_EQ(backup.substr(backup.size() - 12), " \x95\x5c_Package_") << backup;
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");
  EXPECT_EQ(ReadText(OldTwo()), "new y.dll");

  // The copies with their bytes and times, the list, the program, the log
  // and the transfer's journal.
  std::vector<std::string> names{"001.old", "002.old", "元に戻す.exe", "復元リスト.txt", "転送記録.txt", "転送中.txt"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(FolderNames(backup), names);
  EXPECT_EQ(ReadText(backup + "\\001.old"), "old one");
  EXPECT_EQ(LastWriteTime(backup + "\\001.old"), timeOne_);
  EXPECT_EQ(ReadText(backup + "\\002.old"), "old two, longer");
  EXPECT_EQ(LastWriteTime(backup + "\\002.old"), timeTwo_);
  EXPECT_EQ(ReadText(backup + "\\元に戻す.exe"), ReadText(TarvelmondExePath()));
  EXPECT_EQ(ReadText(backup + "\\復元リスト.txt"),
            "Tarvelmond restore list 2\r\n" + ListLine(OldOne(), "001.old", "old one", "x.dll") +
                ListLine(OldTwo(), "002.old", "old two, longer", "y.dll"));
  EXPECT_EQ(ReadText(backup + "\\転送記録.txt"), "Tarvelmond\r\n置換: " + OldOne() + "\r\n置換: " + OldTwo() + "\r\n");

  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND dialog = StartUndo(undo);
  ASSERT_TRUE(dialog);
  // Both files are listed, neither marked as changed.
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_RESTORE_FILES, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ListedLength(dialog, 0), static_cast<int>(OldOne().size()));
  EXPECT_EQ(ListedLength(dialog, 1), static_cast<int>(OldTwo().size()));
  undo.PostCommand(dialog, IDC_RESTORE_START);
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
            "元に戻したファイル: 2\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0");
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDYES), "バックアップのフォルダを削除しますか?\r\n" + backup);
  const std::string deleted = undo.AnswerMessageBox("元に戻す");
  EXPECT_EQ(undo.WaitForExit(), 0);

  EXPECT_EQ(ReadText(OldOne()), "old one");
  EXPECT_EQ(LastWriteTime(OldOne()), timeOne_);
  EXPECT_EQ(ReadText(OldTwo()), "old two, longer");
  EXPECT_EQ(LastWriteTime(OldTwo()), timeTwo_);
  EXPECT_EQ(FolderNames(onD_.File("app")), (std::vector<std::string>{std::min(nameOne_, nameTwo_),
                                                                      std::max(nameOne_, nameTwo_)}));
  // A running program cannot delete itself: it moved into the temporary
  // folder, and its folder went at once with everything else. Nothing
  // waits for the next start of Windows.
  EXPECT_EQ(deleted, "バックアップのフォルダを削除しました。");
  EXPECT_FALSE(FileExists(backup));
  EXPECT_EQ(PendingAtRestart().find(backup), std::string::npos) << PendingAtRestart();
}

TEST_F(Undo, ASecondCopyThatFailsLeavesBothOldFilesAsTheyWere) {
  Prepare();
  {
    // Another program holds the second old file open without write sharing.
    FileHeldElsewhere holder(OldTwo(), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(holder.Held());
    ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
    StartTransfer(applier);
    // While the first box is up (the file in use), the log says how far the
    // run came; then キャンセル, and one box: the file, the reason and what
    // was put back.
    EXPECT_TRUE(applier.WaitForWindow("ファイル転送", "#32770"));
    const std::string backup = NewBackupFolder(backupsBefore_);
    EXPECT_NE(backup, "");
    EXPECT_EQ(ReadShared(backup + "\\転送記録.txt"), "Tarvelmond\r\n置換: " + OldOne() + "\r\n");
    EXPECT_EQ(LineOf(applier.AnswerMessageBox("ファイル転送", IDCANCEL), 0),
              "次のファイルはほかのプログラムが使っています。");
    EXPECT_EQ(applier.AnswerMessageBox("ファイル転送"),
              "次のファイルを置き換えられませんでした。\r\n" + OldTwo() +
                  "\r\n理由: ほかのプログラムが使っています\r\n\r\nこの回に置き換えたファイルは、すべて元に戻しました。");
    EXPECT_EQ(applier.WaitForExit(), 1603);
  }
  EXPECT_EQ(ReadText(OldOne()), "old one");
  EXPECT_EQ(LastWriteTime(OldOne()), timeOne_);
  EXPECT_EQ(ReadText(OldTwo()), "old two, longer");
  EXPECT_EQ(LastWriteTime(OldTwo()), timeTwo_);
  // Nothing is left to undo, and the box said what happened: no backup
  // folder stays, not even one of a log alone.
  EXPECT_EQ(FolderNames(BackupRoot()), backupsBefore_);
  EXPECT_EQ(FolderNames(start_.Path()), std::vector<std::string>{"Tarvelmond.exe"});  // cleaned up as ever
}

TEST_F(Undo, AFileChangedSinceIsKeptWhenTheUserSaysNo) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  WriteText(OldTwo(), "changed by the user");

  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND dialog = StartUndo(undo);
  ASSERT_TRUE(dialog);
  // The changed file is listed with its mark.
  EXPECT_EQ(ListedLength(dialog, 0), static_cast<int>(OldOne().size()));
  // The length as the ANSI call gives it: "（変更あり） " is 13 bytes.
  EXPECT_EQ(ListedLength(dialog, 1), static_cast<int>(OldTwo().size()) + 13);
  undo.PostCommand(dialog, IDC_RESTORE_START);
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDNO),
            "次のファイルは、置き換えた後に変更されています。それでも元に戻しますか?\r\n" + OldTwo());
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
            "元に戻したファイル: 1\r\nそのままにしたファイル: 1\r\n元に戻せなかったファイル: 0");
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDNO), "バックアップのフォルダを削除しますか?\r\n" + backup);
  EXPECT_EQ(undo.WaitForExit(), 0);

  EXPECT_EQ(ReadText(OldOne()), "old one");
  EXPECT_EQ(LastWriteTime(OldOne()), timeOne_);
  EXPECT_EQ(ReadText(OldTwo()), "changed by the user");
  // The backup stays whole for a later undo.
  EXPECT_EQ(FolderNames(backup).size(), 6u);
  EXPECT_EQ(ReadText(backup + "\\002.old"), "old two, longer");
  EXPECT_EQ(ReadText(backup + "\\転送記録.txt"), "Tarvelmond\r\n置換: " + OldOne() + "\r\n置換: " + OldTwo() +
                                                     "\r\n復元: " + OldOne() + "\r\nそのまま: " + OldTwo() + "\r\n");
}

TEST_F(Undo, ABackupThatCannotBeMadeReplacesNothing) {
  struct Case {
    const char* what;
    bool folderBlocked;  // a file where the backups' folder belongs
    DWORD holderShare;   // else another program holds the second old file, sharing this
    const char* reason;
  } cases[] = {
      {"the backups' folder cannot be made", true, 0, nullptr},
      {"an old file cannot be read", false, 0, "理由: ほかのプログラムが使っています"},
  };
  const std::string root = BackupRoot();
  for (const Case& c : cases) {
    Prepare();
    const bool moved = c.folderBlocked && MoveFileA(root.c_str(), (root + ".kept").c_str());
    if (c.folderBlocked) ASSERT_TRUE(WriteText(root, "in the way")) << c.what;
    {
      std::unique_ptr<FileHeldElsewhere> holder;
      if (!c.folderBlocked) holder = std::make_unique<FileHeldElsewhere>(OldTwo(), GENERIC_READ, c.holderShare);
      ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
      StartTransfer(applier);
      const std::string text = applier.AnswerMessageBox("バックアップ");
      EXPECT_EQ(LineOf(text, 0), "バックアップを作れなかったので、ファイルは置き換えていません。") << c.what;
      if (c.reason) EXPECT_EQ(LineOf(text, 2), c.reason) << c.what;
      // No other box: the applier ends by itself.
      EXPECT_EQ(applier.WaitForExit(), 1603) << c.what;
    }
    if (c.folderBlocked) {
      DeleteFileA(root.c_str());
      if (moved) MoveFileA((root + ".kept").c_str(), root.c_str());
    }
    EXPECT_EQ(ReadText(OldOne()), "old one") << c.what;
    EXPECT_EQ(LastWriteTime(OldOne()), timeOne_) << c.what;
    EXPECT_EQ(ReadText(OldTwo()), "old two, longer") << c.what;
    // The folder begun for it is gone again.
    EXPECT_EQ(FolderNames(root), backupsBefore_) << c.what;
  }
}

namespace {

// A file of a code page 932 name through the wide calls, whatever code page
// the process runs with.
bool WriteByWideName(const std::string& folder, const char* name, const std::string& bytes) {
  const WidePath path(folder + "\\" + name);
  HANDLE file = CreateFileW(path.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                       wrote == bytes.size();
  return CloseHandle(file) && written;
}

}  // namespace

// The reason the backup and the undo give for a failure: the program's own
// words for what the user can act on, in the user's language, and the file
// layer's one system-error text for any other.
TEST(UndoReasons, AFailureIsSaidInTheProgramsWordsOrTheSystemsText) {
  struct Case {
    FileStatus status;
    UINT words;            // 0: the system's text
    const char* japanese;  // what a Japanese user reads
  } cases[] = {
      {FileStatusOf(ERROR_SHARING_VIOLATION), IDS_IN_USE, "ほかのプログラムが使っています"},
      {FileStatusOf(ERROR_LOCK_VIOLATION), IDS_IN_USE, "ほかのプログラムが使っています"},
      {FileStatusOf(ERROR_FILE_READ_ONLY), IDS_READ_ONLY, "読み取り専用です"},
      {FileStatusOf(ERROR_DISK_FULL), IDS_DISK_FULL, "ディスクがいっぱいです"},
      {FileStatusOf(ERROR_ACCESS_DENIED), IDS_ACCESS_DENIED, "アクセスが拒否されました"},
      {FileStatusOf(ERROR_PATH_NOT_FOUND), IDS_NOT_FOUND, "見つかりません"},
      {applier::kCopyChanged, IDS_COPY_CHANGED, "バックアップのコピーが変わっています"},
      {applier::kElsewhere, IDS_PATH_ELSEWHERE, "パスがほかの場所を指しています"},
      {applier::kDeltaMismatch, IDS_DELTA_MISMATCH, "差分から新しいファイルを作れませんでした"},
      {applier::kNoWholeFile, IDS_NO_WHOLE_FILE, "この版に合う差分がありません"},
      {FileStatusOf(ERROR_UNABLE_TO_REMOVE_REPLACED), 0, nullptr},
      {FileStatusOf(ERROR_INVALID_DATA), 0, nullptr},
  };
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  for (const Case& c : cases) {
    const std::wstring said(applier::FailureReason(c.status).View());
    if (c.words) {
      EXPECT_EQ(said, std::wstring(applier::Text(c.words))) << c.status.systemCode;
      if (japanese) EXPECT_EQ(said, WidePath(std::string_view(c.japanese)).View()) << c.status.systemCode;
      continue;
    }
    wchar_t text[128];
    FileStatusTextWide(c.status, text, 128, applier::Text(IDS_OTHER_ERROR));
    EXPECT_EQ(said, text) << c.status.systemCode;
    // The layer's one text, its lead in the user's language.
    const std::wstring lead = japanese ? L"Windows のエラー " : L"Windows error ";
    EXPECT_EQ(said.rfind(lead + std::to_wstring(c.status.systemCode), 0), 0u) << c.status.systemCode;
  }
}

// Run twice: as every test, by a Japanese user, and by in_english.sh as a
// user whose interface language is English. Only ASCII paths here, since
// then the ANSI calls of this test use another code page.
TEST_F(Undo, SpeaksTheUsersLanguage) {
  struct Texts {
    const char* dialogCaption;
    const char* button;
    const char* close;
    const char* intro;
    const char* boxCaption;
    const char* unreadable;
    const char* noDescription;
  };
  const Texts japanese = {"元に戻す - Tarvelmond", "元に戻す", "閉じる", "次のファイルを、置き換える前の状態に戻します。",
                          "元に戻す", "復元リストが読めないので、何もしません。", "設定ファイルがありませんでの終了します。"};
  const Texts english = {"Undo - Tarvelmond", "Undo", "Close",
                         "These files will be put back as they were before they were replaced:", "Undo",
                         "The restore list cannot be read, so nothing was done.",
                         "There is no settings file (Tarvelmond.txt), so the program ends."};
  const Texts& texts = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? japanese : english;

  // A backup folder of one file whose bytes are still those the run wrote;
  // the program is known by its list there, not by its name.
  const std::string folder = start_.File("backup");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(TarvelmondExePath().c_str(), (folder + "\\Tarvelmond.exe").c_str(), FALSE));
  WriteText(OldOne(), "new x.dll");
  WriteText(folder + "\\001.old", "old one");
  const std::string list = "Tarvelmond restore list 2\r\n" + ListLine(OldOne(), "001.old", "old one", "x.dll");
  ASSERT_TRUE(WriteByWideName(folder, "復元リスト.txt", list));
  RecordAsAnElevatedRunWould(list);
  {
    ApplierProcess undo(folder + "\\Tarvelmond.exe", folder);
    HWND dialog = undo.WaitForWindow(texts.dialogCaption, "#32770");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(harness::DialogItemText(dialog, IDC_RESTORE_START), texts.button);
    EXPECT_EQ(harness::DialogItemText(dialog, IDCANCEL), texts.close);
    EXPECT_EQ(harness::DialogItemText(dialog, IDC_RESTORE_INTRO), texts.intro);
    undo.PostCommand(dialog, IDCANCEL);  // closed: nothing is put back
    EXPECT_EQ(undo.WaitForExit(), 1602);
  }
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");

  // A list that is not one of ours does nothing, and says so.
  ASSERT_TRUE(WriteByWideName(folder, "復元リスト.txt", "Tarvelmond restore list 2\r\n" + OldOne() + "\r\n"));
  {
    ApplierProcess undo(folder + "\\Tarvelmond.exe", folder);
    EXPECT_EQ(undo.AnswerMessageBox(texts.boxCaption), texts.unreadable);
    EXPECT_EQ(undo.WaitForExit(), 1603);
  }
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");

  // The start-up's own text: no description, no list.
  ExtractPackage(start_.Path(), "", {});
  ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
  EXPECT_EQ(applier.AnswerMessageBox("Tarvelmond"), texts.noDescription);
  EXPECT_EQ(applier.WaitForExit(), 1603);
}

namespace {

// FNV-1a 64, as lists of the older format held it: an attacker writes
// whichever format the program reads.
std::string Fnv16(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  std::string text(16, '0');
  std::uint64_t size = bytes.size();
  std::string sizeText(16, '0');
  for (int d = 15; d >= 0; --d, hash >>= 4, size >>= 4) {
    text[d] = "0123456789abcdef"[hash & 15];
    sizeText[d] = "0123456789abcdef"[size & 15];
  }
  return sizeText + "\t" + text;
}

// A line another process of the user adds to a list: `path` to be written
// with the bytes of copy `copy`, its current bytes given as the new ones,
// so that no question comes; in the format of the list's first line.
std::string AttackLine(const std::string& list, const std::string& path, const char* copy,
                       const std::string& copyBytes) {
  const std::string now = ReadText(path) == "<missing>" ? "" : ReadText(path);
  if (list.compare(0, 27, "Tarvelmond restore list 1\r\n") == 0) return path + "\t" + copy + "\t" + Fnv16(now) + "\r\n";
  return path + "\t" + copy + "\t" + ContentFields(copyBytes) + "\t" + ContentFields(now) + "\r\n";
}

}  // namespace

// Another process with only the user's rights rewrites the list after a
// run: it keeps the run's line, swaps its copy and adds lines for files the
// user's run never touched (a setting file, a system DLL), each
// with the size and hash of its current bytes, and copies of its own. The
// undo, elevated, takes no list its run did not record: nothing is written.
TEST_F(Undo, AListRewrittenByAnotherProcessWritesNothing) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  DriveFolder elsewhere{"e:\\"};
  const std::string settings = elsewhere.File("win.ini"), planted = elsewhere.File("system32\\evil.dll");
  WriteText(settings, "[fonts]\r\n");
  WriteText(planted, "the system's own");
  std::string list = ReadText(backup + "\\復元リスト.txt");
  const std::string firstLine = list.substr(0, list.find("\r\n") + 2);
  const std::string runLine = list.substr(firstLine.size(), list.find("\r\n", firstLine.size()) + 2 - firstLine.size());
  const std::string evil = "attacker's bytes";
  WriteText(backup + "\\001.old", evil);
  WriteText(backup + "\\002.old", evil);
  WriteText(backup + "\\003.old", evil);
  std::string rewritten = firstLine;
  if (firstLine == "Tarvelmond restore list 1\r\n") {
    rewritten += runLine;
  } else {
    // The run's line, its copy's fields those of the swapped bytes.
    rewritten += AttackLine(list, OldOne(), "001.old", evil).substr(0, OldOne().size() + 9) +
                 ContentFields(evil) + "\t" + ContentFields("new x.dll") + "\r\n";
  }
  rewritten += AttackLine(list, settings, "002.old", evil) + AttackLine(list, planted, "003.old", evil);
  WriteText(backup + "\\復元リスト.txt", rewritten);

  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND dialog = undo.WaitForWindow("元に戻す - Tarvelmond", "#32770");
  if (dialog) {
    // The old program: it shows the list and writes what it says.
    undo.PostCommand(dialog, IDC_RESTORE_START);
    undo.AnswerMessageBox("元に戻す");
    undo.AnswerMessageBox("元に戻す", IDNO);
  } else {
    EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
              "このバックアップのフォルダはほかのプログラムが書き換えられるので、管理者の権限では元に戻しません。");
  }
  EXPECT_EQ(undo.WaitForExit(), 1603);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");
  EXPECT_EQ(ReadText(settings), "[fonts]\r\n");
  EXPECT_EQ(ReadText(planted), "the system's own");
}

// A copy in the backup whose bytes are no longer the ones kept (the list
// as the run wrote it) is not written back: the file keeps the new bytes.
TEST_F(Undo, ACopyWhoseBytesChangedIsNotWrittenBack) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  WriteText(backup + "\\001.old", "attacker's bytes");

  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND dialog = StartUndo(undo);
  ASSERT_TRUE(dialog);
  undo.PostCommand(dialog, IDC_RESTORE_START);
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す"), "元に戻したファイル: 1\r\nそのままにしたファイル: 0\r\n"
                                               "元に戻せなかったファイル: 1\r\n" +
                                                   OldOne() + " (バックアップのコピーが変わっています)");
  EXPECT_EQ(undo.WaitForExit(), 1603);
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");
  EXPECT_EQ(ReadText(OldTwo()), "old two, longer");
  EXPECT_EQ(LineOf(ReadText(backup + "\\転送記録.txt"), 3),
            "元に戻せなかった: " + OldOne() + " (バックアップのコピーが変わっています)");
}

// Started by the path the success box gives, from any current folder (Win+R,
// a shortcut): the undo reads its own folder.
TEST_F(Undo, StartsFromAnyCurrentFolder) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  ApplierProcess undo(backup + "\\元に戻す.exe", onD_.Path());
  HWND dialog = StartUndo(undo);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_RESTORE_FILES, LB_GETCOUNT, 0, 0), 2);
  undo.PostCommand(dialog, IDC_RESTORE_START);
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
            "元に戻したファイル: 2\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0");
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDNO), "バックアップのフォルダを削除しますか?\r\n" + backup);
  EXPECT_EQ(undo.WaitForExit(), 0);
  EXPECT_EQ(ReadText(OldOne()), "old one");
  EXPECT_EQ(ReadText(OldTwo()), "old two, longer");
}

// Run again after it put everything back, it says so plainly, and offers
// the folder once more; 元に戻す.exe whose folder stayed without its list
// says the same. When its folder cannot go (here: no temporary folder to
// move the running program into), it says the folder stays and names it.
TEST_F(Undo, RunAgainItSaysEverythingIsBackAndNamesAFolderThatStays) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  {
    ApplierProcess undo(backup + "\\元に戻す.exe", backup);
    HWND dialog = StartUndo(undo);
    ASSERT_TRUE(dialog);
    undo.PostCommand(dialog, IDC_RESTORE_START);
    undo.AnswerMessageBox("元に戻す");
    EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDNO), "バックアップのフォルダを削除しますか?\r\n" + backup);
    EXPECT_EQ(undo.WaitForExit(), 0);
  }
  const std::string allBack = "このバックアップのファイルは、すべて元に戻してあります。このフォルダは削除できます:\r\n" + backup;
  wchar_t temp[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TMP", temp, MAX_PATH);
  SetEnvironmentVariableW(L"TMP", L"c:\\no such folder");
  {
    ApplierProcess undo(backup + "\\元に戻す.exe", backup);
    EXPECT_EQ(undo.AnswerMessageBox("元に戻す"), allBack);
    EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDYES), "バックアップのフォルダを削除しますか?\r\n" + backup);
    EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
              "元に戻す.exe とそのフォルダは残ります。手で削除してください:\r\n" + backup);
    EXPECT_EQ(undo.WaitForExit(), 0);
  }
  SetEnvironmentVariableW(L"TMP", *temp ? temp : nullptr);
  EXPECT_EQ(FolderNames(backup), std::vector<std::string>{"元に戻す.exe"});
  EXPECT_EQ(PendingAtRestart().find(backup), std::string::npos) << PendingAtRestart();
  EXPECT_EQ(ReadText(OldOne()), "old one");
  {
    ApplierProcess undo(backup + "\\元に戻す.exe", start_.Path());
    EXPECT_EQ(undo.AnswerMessageBox("元に戻す"), allBack);
    EXPECT_EQ(undo.WaitForExit(), 0);
  }
}

// Every text of the Japanese table has its English one, in the program
// itself.
TEST(UndoTexts, BothTablesOfTheProgramHoldEveryText) {
  HMODULE program = LoadLibraryExW(WidePath(TarvelmondExePath()).CStr(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(program);
  const LANGID japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  int texts = 0;
  for (UINT id = IDS_BACKUP_CAPTION; id <= IDS_NO_DESCRIPTION; ++id, ++texts) {
    EXPECT_FALSE(UiTextView(program, id, japanese).empty()) << id;
    const std::wstring_view inEnglish = UiTextView(program, id, english);
    EXPECT_FALSE(inEnglish.empty()) << id;
    EXPECT_NE(std::wstring(inEnglish), std::wstring(UiTextView(program, id, japanese))) << id;
  }
  EXPECT_EQ(texts, 42);
  EXPECT_EQ(UiTextView(program, IDS_LOG_KEPT, japanese), L"そのまま: ");
  EXPECT_EQ(UiTextView(program, IDS_LOG_KEPT, english), L"left as it is: ");
  EXPECT_EQ(UiTextView(program, IDS_RESTORE_BUTTON, japanese), L"元に戻す");
  EXPECT_EQ(UiTextView(program, IDS_RESTORE_BUTTON, english), L"Undo");
  FreeLibrary(program);
}

namespace {

// A symbolic link made by the host (with_links.sh) at `link` to `target`,
// what was at `link` moved away first: as another process of the user
// replaces a file or a folder by a link (Wine follows it as Windows follows
// a junction). False when no host helper answered within 10 s.
bool HostLink(const std::string& link, const std::string& target) {
  char folder[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("TVM_LINK_REQUESTS", folder, MAX_PATH)) return false;
  static int count = 0;
  const std::string request = std::string(folder) + "\\" + std::to_string(++count);
  auto utf8 = [](const std::string& cp932) {
    char bytes[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, WidePath(cp932).CStr(), -1, bytes, sizeof bytes, nullptr, nullptr);
    return std::string(bytes);
  };
  if (!WriteText(request + ".tmp", utf8(link) + "\n" + utf8(target) + "\n") ||
      !MoveFileA((request + ".tmp").c_str(), (request + ".req").c_str()))
    return false;
  for (int wait = 0; wait < 100; ++wait, Sleep(100))
    if (FileExists(request + ".done")) return true;
  return false;
}

class UndoLinks : public Undo {
 protected:
  void SetUp() override {
    if (!GetEnvironmentVariableA("TVM_LINK_REQUESTS", nullptr, 0)) GTEST_SKIP() << "run by with_links.sh";
    Undo::SetUp();
  }
};

}  // namespace

// The log made a link to a batch file elsewhere after the run: the undo
// puts everything back and writes no line into the batch file.
TEST_F(UndoLinks, DISABLED_TheLogMadeALinkGetsNoLine) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  DriveFolder elsewhere{"e:\\"};
  const std::string task = elsewhere.File("task.bat");
  WriteText(task, "@echo off\r\n");
  ASSERT_TRUE(HostLink(backup + "\\転送記録.txt", task));
  ASSERT_EQ(ReadText(backup + "\\転送記録.txt"), "@echo off\r\n");  // the link is there

  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND dialog = StartUndo(undo);
  ASSERT_TRUE(dialog);
  undo.PostCommand(dialog, IDC_RESTORE_START);
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
            "元に戻したファイル: 2\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0");
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す", IDNO), "バックアップのフォルダを削除しますか?\r\n" + backup);
  EXPECT_EQ(undo.WaitForExit(), 0);
  EXPECT_EQ(ReadText(task), "@echo off\r\n");
  EXPECT_EQ(ReadText(OldOne()), "old one");
}

// The old files' folder replaced by a link to another folder whose files
// of the same names hold the very bytes the run wrote (so that no question
// comes): the undo writes nothing there.
TEST_F(UndoLinks, DISABLED_AFolderMadeALinkIsNotWrittenThrough) {
  Prepare();
  const std::string backup = Transfer();
  ASSERT_NE(backup, "");
  DriveFolder victim{"e:\\"};
  WriteText(victim.File(nameOne_), "new x.dll");
  WriteText(victim.File(nameTwo_), "new y.dll");
  ASSERT_TRUE(HostLink(onD_.File("app"), victim.Path()));

  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND dialog = StartUndo(undo);
  ASSERT_TRUE(dialog);
  undo.PostCommand(dialog, IDC_RESTORE_START);
  const std::string summary = undo.AnswerMessageBox("元に戻す");
  EXPECT_EQ(LineOf(summary, 2), "元に戻せなかったファイル: 2") << summary;
  EXPECT_EQ(LineOf(summary, 3), OldOne() + " (パスがほかの場所を指しています)") << summary;
  EXPECT_EQ(undo.WaitForExit(), 1603);
  EXPECT_EQ(ReadText(victim.File(nameOne_)), "new x.dll");
  EXPECT_EQ(ReadText(victim.File(nameTwo_)), "new y.dll");
}

namespace {

// The SID of this process's user, in the SDDL form.
std::wstring UserSid(BYTE (&sid)[SECURITY_MAX_SID_SIZE]) {
  HANDLE token;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  BYTE info[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, info, sizeof info, &size);
  CloseHandle(token);
  CopySid(SECURITY_MAX_SID_SIZE, sid, reinterpret_cast<TOKEN_USER*>(info)->User.Sid);
  LPWSTR text = nullptr;
  ConvertSidToStringSidW(sid, &text);
  const std::wstring result(text);
  LocalFree(text);
  return result;
}

}  // namespace

// What a backup folder's handle reads back decides whether the backup goes
// on. Wine gives every file a descriptor of its own making, so the
// descriptors are handed to the check here, as Windows would read them back.
TEST(BackupFolder, OnlyAPrivateDescriptorPasses) {
  BYTE user[SECURITY_MAX_SID_SIZE];
  const std::wstring me = UserSid(user);
  const struct {
    const char* what;
    bool elevated;
    std::wstring sddl;
    bool passes;
  } cases[] = {
      {"elevated: the run's own", true, L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;" + me + L")", true},
      {"elevated: SYSTEM first", true, L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", true},
      {"elevated: owned by the user", true, L"O:" + me + L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", false},
      {"elevated: the user may write", true, L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;" + me + L")", false},
      {"elevated: everyone may read", true, L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FR;;;WD)", false},
      {"elevated: not protected", true, L"O:BAD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", false},
      {"elevated: an inherited entry", true, L"O:BAD:P(A;OICIID;FA;;;BA)", false},
      {"elevated: a deny entry", true, L"O:BAD:P(A;OICI;FA;;;BA)(D;OICI;FA;;;WD)", false},
      {"elevated: no entry", true, L"O:BAD:P", false},
      {"not elevated: the user alone", false, L"O:" + me + L"D:P(A;OICI;FA;;;" + me + L")", true},
      {"not elevated: owned by the administrators", false, L"O:BAD:P(A;OICI;FA;;;" + me + L")", false},
      {"not elevated: SYSTEM too", false, L"O:" + me + L"D:P(A;OICI;FA;;;" + me + L")(A;OICI;FA;;;SY)", false},
      {"not elevated: the parent's entries", false, L"O:" + me + L"D:(A;OICI;FA;;;" + me + L")(A;OICIID;FA;;;BU)", false},
  };
  for (const auto& c : cases) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                     nullptr))
        << c.what;
    EXPECT_EQ(applier::IsPrivateFolderDescriptor(descriptor, user, c.elevated), c.passes) << c.what;
    LocalFree(descriptor);
  }
}
