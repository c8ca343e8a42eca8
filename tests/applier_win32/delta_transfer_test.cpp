// The transfer of a row whose new file is rebuilt from a delta of the
// package, in this process, and its undo by the real program: the delta made
// here by the encoder, the row's RowDelta filled as the version check fills
// it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "applier/win32/backup_folder.h"
#include "applier/win32/copy_over.h"
#include "applier/win32/replace_at_restart.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier/win32/run_log.h"
#include "applier/win32/transfer.h"
#include "applier_test_support.h"
#include "common/sha256.h"
#include "delta/core/delta_encoder.h"
#include "tests/harness/harness.h"

using namespace applier;
using namespace applier_test;

namespace {

// About 200 KB of x86-like bytes with 0x5C among them, and a later build of
// it: edits, an insertion and a deletion.
std::string OldBuild() {
  std::string bytes;
  std::uint32_t state = 12345;
  while (bytes.size() < 200 * 1024) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>((state >> 16) & 0xFF);
    if ((state & 0x3F) == 7) bytes += "\xE8\x5C\x10\x00\x00表示";
  }
  return bytes;
}

std::string NewBuild(const std::string& old) {
  std::string bytes = old;
  for (std::size_t at = 1000; at < bytes.size(); at += 9973) bytes[at] = static_cast<char>(bytes[at] + 1);
  bytes.insert(50000, "a new function of the new build, ソフト 2.0");
  bytes.erase(120000, 777);
  return bytes;
}

std::string Encode(const std::string& old, const std::string& fresh) {
  std::vector<std::uint8_t> delta;
  EXPECT_EQ(delta::EncodeDelta(Span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(old.data()), old.size()),
                               Span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(fresh.data()), fresh.size()),
                               delta),
            delta::EncodeStatus::kOk);
  return std::string(delta.begin(), delta.end());
}

FileVersion VersionOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

// A replace of a patched file that fails while another program holds it,
// the first g_busyCalls times; the file it was handed is recorded.
int g_busyCalls = 0;
std::vector<std::wstring> g_replacements;
BOOL WINAPI BusyReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID) {
  if (!std::wcsstr(replaced, L"patched")) return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
  g_replacements.push_back(replacement);
  if (static_cast<int>(g_replacements.size()) > g_busyCalls)
    return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
  SetLastError(ERROR_SHARING_VIOLATION);
  return FALSE;
}

constexpr const char* kDeltaName = "表0.dlt";  // its first character's trail byte is 0x5C

class DeltaTransfer : public ResultsDialogTest {
 protected:
  // Item "A": pair 0 a whole new file ("new whole.dll"), pair 1 only a
  // delta from oldBytes_ to newBytes_, in the start folder with the new
  // file's time. Both old files on d:.
  void Prepare(const std::string& deltaBytes, const std::string& onDisk) {
    whole_ = Unique("whole");
    patched_ = Unique("表patched");
    Load("TIT=t\r\nNAM=A\r\nMOT=" + whole_ + "\r\nNEW=whole.dll\r\nFEND\r\nMOT=" + patched_ +
         "\r\nNEW=patched.dll\r\nFEND\r\nNEND\r\n");
    WriteText(start_.File("whole.dll"), "new whole.dll");
    WriteText(start_.File(kDeltaName), deltaBytes);
    SetLastWriteUtc(start_.File(kDeltaName), 2024, 3, 5, 9, 7);
    WriteText(OldFile(whole_), "old");
    WriteText(OldFile(patched_), onDisk);
    SetLastWriteUtc(OldFile(patched_), 2001, 2, 3, 4, 5);
    Open();
    ASSERT_EQ(session_->results.count, 2);
    ASSERT_TRUE(session_->results.rows[1].found);
  }
  // What the version check gives a known old version with a delta.
  RowDelta& DeltaOfRow1() { return session_->results.rows[1].delta; }
  void FillDelta(const FileVersion& expectedNew) {
    DeltaOfRow1().entry.Store(kDeltaName);
    DeltaOfRow1().oldHash = VersionOf(oldBytes_).hash;
    DeltaOfRow1().newFile = expectedNew;
  }
  std::string OldFile(const std::string& name) { return onD_.File("app\\" + name); }
  std::vector<std::string> AppFolder() { return FolderNames(onD_.File("app")); }

  const std::string oldBytes_ = OldBuild();
  const std::string newBytes_ = NewBuild(oldBytes_);
  std::string whole_, patched_;
};

}  // namespace

TEST_F(DeltaTransfer, AKnownOldVersionIsRebuiltByteForByteAndTimeForTimeWithItsBackup) {
  const std::string delta = Encode(oldBytes_, newBytes_);
  ASSERT_LT(delta.size(), newBytes_.size() / 10);
  Prepare(delta, oldBytes_);
  FillDelta(VersionOf(newBytes_));
  const std::uint64_t deltaTime = LastWriteTime(start_.File(kDeltaName));
  const std::uint64_t oldTime = LastWriteTime(OldFile(patched_));
  const auto backupsBefore = FolderNames(BackupRoot());
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  TransferFiles(dialog_, *session_, 0);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 0), "ファイルコピーが正常に終了しました。");
  EXPECT_EQ(ReadText(OldFile(whole_)), "new whole.dll");
  EXPECT_TRUE(ReadText(OldFile(patched_)) == newBytes_);
  EXPECT_NE(deltaTime, 0u);
  EXPECT_EQ(LastWriteTime(OldFile(patched_)), deltaTime);
  // Nothing of the rebuild is left beside the file.
  EXPECT_EQ(AppFolder().size(), 2u);
  // The backup keeps the old bytes, and the restore list the new file's
  // size and SHA-256 as it was written: the undo checks against them.
  const std::string backup = NewBackupFolder(backupsBefore);
  ASSERT_NE(backup, "");
  EXPECT_TRUE(ReadText(backup + "\\002.old") == oldBytes_);
  const std::string list = ReadText(backup + "\\復元リスト.txt");
  const Sha256Digest newHash = Sha256Of(newBytes_.data(), newBytes_.size());
  EXPECT_NE(list.find(Sha256ToHex(newHash).data()), std::string::npos) << list;
  EXPECT_EQ(list.find(Sha256ToHex(Sha256Of("", 0)).data()), std::string::npos) << list;

  // The undo (the real program, as the package's run would have copied it)
  // finds the rebuilt file unchanged since it was written and brings the
  // old one back, bytes and time.
  ASSERT_TRUE(CopyFileW(WidePath(TarvelmondExePath()).CStr(), WidePath(backup + "\\元に戻す.exe").CStr(), FALSE));
  ApplierProcess undo(backup + "\\元に戻す.exe", backup);
  HWND restore = undo.WaitForWindow("元に戻す - Tarvelmond", "#32770");
  ASSERT_TRUE(restore);
  // Listed without the mark of a file changed since.
  EXPECT_EQ(SendDlgItemMessageA(restore, IDC_RESTORE_FILES, LB_GETTEXTLEN, 1, 0),
            static_cast<LRESULT>(OldFile(patched_).size()));
  undo.PostCommand(restore, IDC_RESTORE_START);
  EXPECT_EQ(undo.AnswerMessageBox("元に戻す"),
            "元に戻したファイル: 2\r\nそのままにしたファイル: 0\r\n元に戻せなかったファイル: 0");
  undo.AnswerMessageBox("元に戻す", IDYES);
  undo.AnswerMessageBox("元に戻す");
  EXPECT_EQ(undo.WaitForExit(), 0);
  EXPECT_TRUE(ReadText(OldFile(patched_)) == oldBytes_);
  EXPECT_EQ(LastWriteTime(OldFile(patched_)), oldTime);
  EXPECT_EQ(ReadText(OldFile(whole_)), "old");
}

TEST_F(DeltaTransfer, TheRebuiltFileIsMovedInPlaceAndWaitsOutAnOldFileInUse) {
  Prepare(Encode(oldBytes_, newBytes_), oldBytes_);
  FillDelta(VersionOf(newBytes_));
  g_busyCalls = 3, g_replacements.clear();
  CopyCalls calls;
  calls.replace = BusyReplace;
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  TransferFiles(dialog_, *session_, 0, calls);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_TRUE(ReadText(OldFile(patched_)) == newBytes_);
  // The one rebuilt file, handed four times: no second copy of it.
  ASSERT_EQ(g_replacements.size(), 4u);
  for (const std::wstring& replacement : g_replacements) EXPECT_EQ(replacement, g_replacements[0]);
  EXPECT_EQ(AppFolder().size(), 2u);
}

TEST_F(DeltaTransfer, ADeltaThatDoesNotFitFailsTheRowAndPutsBackTheRun) {
  const std::string delta = Encode(oldBytes_, newBytes_);
  std::string otherOld = oldBytes_;  // the same size, one byte another
  otherOld[150000] = static_cast<char>(otherOld[150000] ^ 0x40);
  std::string corrupted = delta;
  corrupted[corrupted.size() / 2] = static_cast<char>(corrupted[corrupted.size() / 2] ^ 0x01);
  const std::string cut = delta.substr(0, delta.size() - 3);
  const FileVersion otherNew = VersionOf(newBytes_ + "!");
  struct Case {
    const char* what;
    std::string delta;
    std::string onDisk;
    FileVersion expectedNew;
    const char* reason;
  } cases[] = {
      {"the old file's bytes are not the ones the delta was made from", delta, otherOld, VersionOf(newBytes_),
       "理由: 差分から新しいファイルを作れませんでした"},
      {"a byte of the delta changed", corrupted, oldBytes_, VersionOf(newBytes_),
       "理由: 差分から新しいファイルを作れませんでした"},
      {"the delta cut short", cut, oldBytes_, VersionOf(newBytes_), "理由: 差分から新しいファイルを作れませんでした"},
      {"the delta makes another new file than the version list's", delta, oldBytes_, otherNew,
       "理由: 差分から新しいファイルを作れませんでした"},
      {"no delta in the start folder", "", oldBytes_, VersionOf(newBytes_), "理由: 見つかりません"},
  };
  for (const Case& c : cases) {
    Prepare(c.delta, c.onDisk);
    if (c.delta.empty()) DeleteFileW(WidePath(start_.File(kDeltaName)).CStr());
    FillDelta(c.expectedNew);
    const std::uint64_t before = LastWriteTime(OldFile(patched_));
    const auto backupsBefore = FolderNames(BackupRoot());
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("ファイル転送", IDOK);
    TransferFiles(dialog_, *session_, 0);
    EXPECT_EQ(watcher.ExpectNothingElse(), "") << c.what;
    ASSERT_EQ(watcher.Shown().size(), 1u) << c.what;
    const std::string text = watcher.Shown()[0].text;
    EXPECT_EQ(LineOf(text, 0), "次のファイルを置き換えられませんでした。") << c.what;
    EXPECT_EQ(LineOf(text, 1), OldFile(patched_)) << c.what;
    EXPECT_EQ(LineOf(text, 2), c.reason) << c.what;
    EXPECT_EQ(LineOf(text, 4), "この回に置き換えたファイルは、すべて元に戻しました。") << c.what;
    // The first row, replaced before, is back; the delta's row never changed.
    EXPECT_EQ(ReadText(OldFile(whole_)), "old") << c.what;
    EXPECT_TRUE(ReadText(OldFile(patched_)) == c.onDisk) << c.what;
    EXPECT_EQ(LastWriteTime(OldFile(patched_)), before) << c.what;
    EXPECT_EQ(AppFolder().size(), 2u) << c.what;
    EXPECT_EQ(NewBackupFolder(backupsBefore), "") << c.what;
    DestroyWindow(dialog_);
    DrainQuitMessage();
  }
}

// No delta fits it and no whole new file is there: the row is left without
// a question, the other row still goes, and the closing box names the file
// with the reason.
TEST_F(DeltaTransfer, AnUnknownVersionOfAPairThatComesOnlyAsDeltasIsLeftAndTheClosingBoxSaysWhy) {
  Prepare(Encode(oldBytes_, newBytes_), "a version the package does not know");
  const std::uint64_t before = LastWriteTime(OldFile(patched_));
  // A package that knows old versions asks about unknown ones, but not
  // about this one: no answer could replace it.
  session_->knowsOld = true;
  session_->results.rows[0].state = FileState::kKnownOld;
  session_->results.rows[1].state = FileState::kUnknown;
  session_->results.rows[1].delta.noWholeFile = true;
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  TransferFiles(dialog_, *session_, 0);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  const std::string text = watcher.Shown()[0].text;
  EXPECT_EQ(LineOf(text, 0), "置き換えたファイル:");
  EXPECT_EQ(LineOf(text, 1), OldFile(whole_));
  EXPECT_EQ(LineOf(text, 2), "置き換えなかったファイル:");
  EXPECT_EQ(LineOf(text, 3), OldFile(patched_) + " (この版に合う差分がありません)");
  EXPECT_EQ(session_->results.rows[1].outcome, kRowSkipped);
  EXPECT_EQ(ReadText(OldFile(whole_)), "new whole.dll");
  EXPECT_EQ(ReadText(OldFile(patched_)), "a version the package does not know");
  EXPECT_EQ(LastWriteTime(OldFile(patched_)), before);
}

// Under /S, elevated, a rebuilt file whose old file another program holds
// is itself the file that waits for the restart: beside the old one, the
// only file of the run left there, named in the system's list until that
// replace is called off.
TEST_F(DeltaTransfer, UnderSilentARebuiltFileInUseIsTheOneThatWaitsBesideTheOldFileForTheRestart) {
  Prepare(Encode(oldBytes_, newBytes_), oldBytes_);
  FillDelta(VersionOf(newBytes_));
  HANDLE holder = CreateFileW(WidePath(OldFile(patched_)).CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const auto backupsBefore = FolderNames(BackupRoot());
  applier::Run().options = RunOptions();
  applier::Run().options.silent = true;
  AnswerElevation(Elevation::kElevated);
  TransferFiles(dialog_, *session_, 0);
  const unsigned code = applier::Run().exitCode;
  applier::Run().options = RunOptions();
  AnswerElevation(Elevation::kAsTheToken);
  CloseHandle(holder);
  EXPECT_EQ(code, static_cast<unsigned>(kExitRestartNeeded));
  EXPECT_EQ(ReadText(OldFile(whole_)), "new whole.dll");
  EXPECT_TRUE(ReadText(OldFile(patched_)) == oldBytes_);
  std::vector<std::string> waiting;
  for (const std::string& name : AppFolder())
    if (name != whole_ && name != patched_) waiting.push_back(name);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].substr(0, 3), "~tv");
  EXPECT_TRUE(ReadText(onD_.File("app\\" + waiting[0])) == newBytes_);
  EXPECT_EQ(ReplacesAtRestart(OldFile(patched_), false), 1);
  EXPECT_EQ(ReplacesAtRestart(OldFile(patched_), true), 1);
  EXPECT_EQ(ReplacesAtRestart(OldFile(patched_), false), 0);
  EXPECT_EQ(AppFolder().size(), 2u);
  const std::string backup = NewBackupFolder(backupsBefore);
  ASSERT_NE(backup, "");
  RemoveTree(backup);
}
