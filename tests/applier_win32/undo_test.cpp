// The backup before a transfer, the put-back after a failed copy and the
// undo by 元に戻す.exe, with the real Tarvelmond.exe started in a prepared
// start folder and driven through its windows from this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "applier/core/restore_list.h"
#include "applier/win32/resources/resource_ids.h"
#include "common/win32/wide_text.h"
#include "applier_test_support.h"
#include "tests/harness/harness.h"
#include "tests/support/test_folder.h"

using namespace applier_test;

namespace {

std::string Hex16(std::uint64_t value) {
  std::string text(16, '0');
  for (int d = 15; d >= 0; --d, value >>= 4) text[d] = "0123456789abcdef"[value & 15];
  return text;
}

// The restore list line of an old file replaced by "new " + newName.
std::string ListLine(const std::string& path, const char* copy, const std::string& newName) {
  const std::string bytes = "new " + newName;
  return path + "\t" + copy + "\t" + Hex16(bytes.size()) + "\t" + Hex16(applier::HashBytes(bytes.data(), bytes.size())) +
         "\r\n";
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

  // The copies with their bytes and times, the list, the program and the log.
  std::vector<std::string> names{"001.old", "002.old", "元に戻す.exe", "復元リスト.txt", "転送記録.txt"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(FolderNames(backup), names);
  EXPECT_EQ(ReadText(backup + "\\001.old"), "old one");
  EXPECT_EQ(LastWriteTime(backup + "\\001.old"), timeOne_);
  EXPECT_EQ(ReadText(backup + "\\002.old"), "old two, longer");
  EXPECT_EQ(LastWriteTime(backup + "\\002.old"), timeTwo_);
  EXPECT_EQ(ReadText(backup + "\\元に戻す.exe"), ReadText(TarvelmondExePath()));
  EXPECT_EQ(ReadText(backup + "\\復元リスト.txt"),
            "Tarvelmond restore list 1\r\n" + ListLine(OldOne(), "001.old", "x.dll") +
                ListLine(OldTwo(), "002.old", "y.dll"));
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
  // A running program cannot delete itself: it and its folder go at the
  // next start of Windows; everything else has gone at once.
  EXPECT_EQ(deleted, "バックアップのフォルダを削除しました。\r\n元に戻す.exe とフォルダは、次に Windows を起動したときに消えます。");
  EXPECT_EQ(FolderNames(backup), std::vector<std::string>{"元に戻す.exe"});
}

TEST_F(Undo, ASecondCopyThatFailsLeavesBothOldFilesAsTheyWere) {
  Prepare();
  {
    // Another program holds the second old file open without write sharing.
    FileHeldElsewhere holder(OldTwo(), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(holder.Held());
    ApplierProcess applier(start_.File("Tarvelmond.exe"), start_.Path());
    StartTransfer(applier);
    // The file in use: キャンセル, then one box: the file, the reason and
    // what was put back.
    EXPECT_EQ(LineOf(applier.AnswerMessageBox("ファイル転送", IDCANCEL), 0),
              "次のファイルはほかのプログラムが使っています。");
    EXPECT_EQ(applier.AnswerMessageBox("ファイル転送"),
              "次のファイルを置き換えられませんでした。\r\n" + OldTwo() +
                  "\r\n理由: ほかのプログラムが使っています\r\n\r\nこの回に置き換えたファイルは、すべて元に戻しました。");
    EXPECT_EQ(applier.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadText(OldOne()), "old one");
  EXPECT_EQ(LastWriteTime(OldOne()), timeOne_);
  EXPECT_EQ(ReadText(OldTwo()), "old two, longer");
  EXPECT_EQ(LastWriteTime(OldTwo()), timeTwo_);
  // Nothing is left to undo; the log says what happened.
  const std::string backup = NewBackupFolder(backupsBefore_);
  ASSERT_NE(backup, "");
  EXPECT_EQ(FolderNames(backup), std::vector<std::string>{"転送記録.txt"});
  EXPECT_EQ(ReadText(backup + "\\転送記録.txt"), "Tarvelmond\r\n置換: " + OldOne() + "\r\n失敗: " + OldTwo() +
                                                     " (ほかのプログラムが使っています)\r\n元に戻した: " + OldOne() +
                                                     "\r\n");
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
  EXPECT_EQ(FolderNames(backup).size(), 5u);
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
      EXPECT_EQ(applier.WaitForExit(), 0) << c.what;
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
  };
  const Texts japanese = {"元に戻す - Tarvelmond", "元に戻す", "閉じる", "次のファイルを、置き換える前の状態に戻します。",
                          "元に戻す", "復元リストが読めないので、何もしません。"};
  const Texts english = {"Undo - Tarvelmond", "Undo", "Close",
                         "These files will be put back as they were before they were replaced:", "Undo",
                         "The restore list cannot be read, so nothing was done."};
  const Texts& texts = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? japanese : english;

  // A backup folder of one file whose bytes are still those the run wrote;
  // the program is known by its list there, not by its name.
  const std::string folder = start_.File("backup");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(TarvelmondExePath().c_str(), (folder + "\\Tarvelmond.exe").c_str(), FALSE));
  WriteText(OldOne(), "new x.dll");
  WriteText(folder + "\\001.old", "old one");
  ASSERT_TRUE(WriteByWideName(folder, "復元リスト.txt",
                              "Tarvelmond restore list 1\r\n" + ListLine(OldOne(), "001.old", "x.dll")));
  {
    ApplierProcess undo(folder + "\\Tarvelmond.exe", folder);
    HWND dialog = undo.WaitForWindow(texts.dialogCaption, "#32770");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(harness::DialogItemText(dialog, IDC_RESTORE_START), texts.button);
    EXPECT_EQ(harness::DialogItemText(dialog, IDCANCEL), texts.close);
    EXPECT_EQ(harness::DialogItemText(dialog, IDC_RESTORE_INTRO), texts.intro);
    undo.PostCommand(dialog, IDCANCEL);  // closed: nothing is put back
    EXPECT_EQ(undo.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");

  // A list that is not one of ours does nothing, and says so.
  ASSERT_TRUE(WriteByWideName(folder, "復元リスト.txt", "Tarvelmond restore list 1\r\n" + OldOne() + "\r\n"));
  ApplierProcess undo(folder + "\\Tarvelmond.exe", folder);
  EXPECT_EQ(undo.AnswerMessageBox(texts.boxCaption), texts.unreadable);
  EXPECT_EQ(undo.WaitForExit(), 0);
  EXPECT_EQ(ReadText(OldOne()), "new x.dll");
}
