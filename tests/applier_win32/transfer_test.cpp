// Path correction, transfer and clean-up on disk, in this process.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "applier/win32/copy_over.h"
#include "applier/win32/state_loop.h"
#include "applier/win32/transfer.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"
#include "common/sha256.h"
#include "common/version_list.h"
#include "common/win32/list_view_cells.h"
#include "tests/harness/harness.h"
#include "tests/support/test_folder.h"

using namespace applier;
using namespace applier_test;

namespace {

// Drives the results dialog in this process through correction, transfer and clean-up, and checks
// the message boxes and the files left on disk. A test writes old files under app on d: and new
// files in the start folder, loads a description that pairs them, opens the dialog and sends it
// commands. Files must be in their final state before Open, because the search runs there and may
// already raise a box. Boxes and file dialogs are announced to the watcher before the call that
// raises them. The later tests call the copy routine directly, one of them with a writer that
// fails on purpose.
class Transfer : public ResultsDialogTest {
 protected:
  // Item "A" with pairs (old name on d:, new file in the start folder).
  void Prepare(const std::vector<std::pair<std::string, std::string>>& pairs, bool oldFilesExist = true) {
    // Each pair becomes a MOT, NEW and FEND group, and NEND closes the item once after the loop;
    // the pairs' order is the order of the rows.
    std::string text = "TIT=t\r\nNAM=A\r\n";
    for (const auto& pair : pairs) {
      text += "MOT=" + pair.first + "\r\nNEW=" + pair.second + "\r\nFEND\r\n";
      // The content carries the new file's own name, so reading an old path later tells which file
      // landed there: new1.dll leaves "new new1.dll".
      WriteText(start_.File(pair.second), "new " + pair.second);
      // Without the old file the description still names it, which gives a row the search cannot
      // find.
      if (oldFilesExist) WriteText(onD_.File("app\\" + pair.first), "old");
    }
    Load(text + "NEND\r\n");
  }
  void Select(int row) {
    LVITEMA state = {};
    // Only the selected bit is in the mask, so the row's other state stays and no call here
    // deselects another row. Selecting two rows takes two calls.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageA(List(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
  }
  std::string OldFile(const std::string& name) { return onD_.File("app\\" + name); }
};

}  // namespace

TEST_F(Transfer, CopiesEveryFoundRowThenReportsSuccess) {
  const std::string one = Unique("one"), two = Unique("two");
  Prepare({{one, "new1.dll"}, {two, "new2.dll"}});
  Open();
  // Taken before the transfer, so that the folder this run makes can be told from backups that
  // were already there.
  const auto backupsBefore = FolderNames(BackupRoot());
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  // Stops the test here, since the checks below index the first box.
  ASSERT_EQ(watcher.Shown().size(), 1u);
  // The first line as ever; one more names where the undo is.
  const std::string backup = NewBackupFolder(backupsBefore);
  ASSERT_NE(backup, "");
  EXPECT_EQ(watcher.Shown()[0].text,
            "ファイルコピーが正常に終了しました。\r\n元に戻すには " + backup + "\\元に戻す.exe を起動してください。");
  // Success carries the warning icon too, the same one as the failure box in the next test.
  EXPECT_EQ(watcher.Shown()[0].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(ReadText(OldFile(one)), "new new1.dll");
  EXPECT_EQ(ReadText(OldFile(two)), "new new2.dll");
  EXPECT_EQ(session_->applierState, kStateFinish);
  // The transfer closes the dialog by itself; the test sends no command for it.
  EXPECT_FALSE(IsWindow(dialog_));
}

TEST_F(Transfer, ARootRowFailsAloneAndTheClosingBoxSaysWhatWasReplacedAndWhatNotFound) {
  const std::string found = Unique("found"), lost = Unique("lost");
  Prepare({{lost, "lost.dll"}, {found, "found.dll"}});
  DeleteFileA(OldFile(lost).c_str());
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  Open();
  watcher.Clear();
  watcher.ExpectMessageBox("ファイル転送", IDOK);
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "ファイル転送に失敗しました");
  EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING));
  // Not "only a failure": what was replaced, and what was not found, by name.
  EXPECT_EQ(LineOf(shown[1].text, 0), "置き換えたファイル:");
  EXPECT_EQ(LineOf(shown[1].text, 1), OldFile(found));
  EXPECT_EQ(LineOf(shown[1].text, 2), "見つからなかったファイル:");
  EXPECT_EQ(LineOf(shown[1].text, 3), lost);
  EXPECT_NE(LineOf(shown[1].text, 4).find("元に戻す.exe"), std::string::npos);
  EXPECT_EQ(ReadText(OldFile(found)), "new found.dll");  // the other row is still copied
  EXPECT_EQ(session_->applierState, kStateFinish);
}

TEST_F(Transfer, NewFilesAreTakenOnlyFromTheStartFolder) {
  // "..\x" would read a file from outside the package: that copy fails.
  const std::string target = Unique("target");
  DriveFolder outside("c:\\");
  WriteText(outside.File("evil.dll"), "outside");
  Load("NAM=A\r\nMOT=" + target + "\r\nNEW=..\\" + outside.Path().substr(3) + "\\evil.dll\r\nFEND\r\nNEND\r\n");
  WriteText(OldFile(target), "old");
  Open();
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル転送", IDOK);  // which file, why, and that nothing stays replaced
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 1), OldFile(target));
  EXPECT_EQ(ReadText(OldFile(target)), "old");
}

TEST_F(Transfer, CorrectedRowIsWhereItsNewFileGoes) {
  const std::string zero = Unique("zero"), one = Unique("one");
  Prepare({{zero, "z.dll"}, {one, "o.dll"}});
  const std::string corrected = onD_.File("other\\chosen.bin");
  WriteFileOfSize(corrected, 2048);
  SetLastWriteUtc(corrected, 2023, 12, 31, 23, 59);
  Open();
  const auto row0 = harness::ListViewRow(List(), 0);
  const auto row1 = harness::ListViewRow(List(), 1);

  harness::DialogWatcher watcher;
  // No row selected: nothing opens.
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(watcher.Shown().size(), 0u);
  // Cancelled: the row stays.
  Select(1);
  watcher.ExpectFileDialog("ファイル読み出し", nullptr);
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(harness::ListViewRow(List(), 1), row1);
  // Chosen: columns 0 to 2 of that row only.
  watcher.ExpectFileDialog("ファイル読み出し", corrected.c_str());
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(harness::ListViewRow(List(), 0), row0);
  EXPECT_EQ(harness::ListViewRow(List(), 1),
            (std::vector<std::string>{corrected, "2048", "2023/12/31 23:59", "o.dll", "不明"}));

  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(ReadText(corrected), "new o.dll");
  EXPECT_EQ(ReadText(OldFile(one)), "old");
  EXPECT_EQ(ReadText(OldFile(zero)), "new z.dll");
}

TEST_F(Transfer, TwoSelectedRowsCorrectTheUpperOne) {
  Prepare({{Unique("a"), "a.dll"}, {Unique("b"), "b.dll"}, {Unique("c"), "c.dll"}});
  const std::string corrected = onD_.File("chosen.bin");
  WriteFileOfSize(corrected, 7);
  Open();
  const auto row2 = harness::ListViewRow(List(), 2);
  // The lower row is selected first, so the result depends on the position in the list and not on
  // the order of selection.
  Select(2);
  Select(1);
  harness::DialogWatcher watcher;
  watcher.ExpectFileDialog("ファイル読み出し", corrected.c_str());
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(harness::ListViewCell(List(), 1, 0), corrected);
  EXPECT_EQ(harness::ListViewRow(List(), 2), row2);
}

// With no rows nothing can fail, so an empty list ends in the success box.
TEST_F(Transfer, AnItemWithoutPairsReportsSuccessAtOnce) {
  Load("NAM=A\r\nNEND\r\n");
  Open();
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
}

TEST_F(Transfer, CleanUpDeletesTheNewFilesOfEveryItemAndTheDescription) {
  DriveFolder parent("c:\\");
  WriteText(parent.File("outside.dll"), "keep");
  // The second item is there to show that clean-up goes beyond the first, and its last pair points
  // out of the start folder with "..\".
  Load("NAM=A\r\nMOT=x\r\nNEW=x.dll\r\nFEND\r\nMOT=y\r\nNEW=y.dll\r\nFEND\r\nNEND\r\n"
                  "NAM=B\r\nMOT=z\r\nNEW=z.dll\r\nFEND\r\nMOT=o\r\nNEW=..\\" + parent.Path().substr(3) +
                  "\\outside.dll\r\nFEND\r\nNEND\r\n");
  session_->itemCount = 2;
  // The first three are new files named by the items and Tarvelmond.txt is the description; the
  // last two are named by no pair and must survive.
  for (const char* name : {"x.dll", "y.dll", "z.dll", "Tarvelmond.txt", "Tarvelmond.exe", "keep.dat"})
    WriteText(start_.File(name), name);
  RemoveExtractedFiles(*session_);
  for (const char* name : {"x.dll", "y.dll", "z.dll", "Tarvelmond.txt"}) EXPECT_FALSE(FileExists(start_.File(name))) << name;
  EXPECT_TRUE(FileExists(start_.File("Tarvelmond.exe")));
  EXPECT_TRUE(FileExists(start_.File("keep.dat")));
  // The name with "..\" is not followed when deleting, just as it is not when copying.
  EXPECT_EQ(ReadText(parent.File("outside.dll")), "keep");
}

TEST_F(Transfer, AStartFolderAtADriveRootGetsNoSecondBackslash) {
  // e: is a fixed drive of its own in the test prefix.
  const std::string newName = Unique("rootnew"), oldName = Unique("rootold");
  WriteText("e:\\" + newName, "from the root");
  WriteText(onD_.File("app\\" + oldName), "old");
  // The session is made here rather than by Load because its start folder must be "E:\", which
  // already ends in a backslash. Adding another would give "E:\\" before the file name.
  session_ = MakeSession("NAM=A\r\nMOT=" + oldName + "\r\nNEW=" + newName + "\r\nFEND\r\nNEND\r\n", "E:\\");
  session_->itemCount = 1;
  Open();
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(ReadText(onD_.File("app\\" + oldName)), "from the root");
  // Comes after the transfer because it deletes the file the transfer copies from; it must find
  // the same path at the drive root.
  RemoveExtractedFiles(*session_);
  EXPECT_FALSE(FileExists("e:\\" + newName));
}

TEST_F(Transfer, ACorrectionToAFileThatCannotBeOpenedLeavesTheRow) {
  // The open dialog does not insist on an existing file; the row then stays
  // as it was, and nothing is said.
  Prepare({{Unique("kept"), "k.dll"}});
  Open();
  const auto row0 = harness::ListViewRow(List(), 0);
  Select(0);
  harness::DialogWatcher watcher;
  // The folder exists but the file does not, so the dialog returns a path that cannot be opened.
  watcher.ExpectFileDialog("ファイル読み出し", onD_.File("no such file.bin").c_str());
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  // It opened on the row's path: its folder, its name in the name field.
  const std::string& path = row0[0];
  // The text after the last backslash is the name; the next check takes the part before it,
  // without the backslash, and ignores case.
  EXPECT_EQ(watcher.Shown()[0].text, path.substr(path.rfind('\\') + 1));
  EXPECT_EQ(lstrcmpiA(watcher.Shown()[0].initial_folder.c_str(), path.substr(0, path.rfind('\\')).c_str()), 0)
      << watcher.Shown()[0].initial_folder;
  EXPECT_EQ(harness::ListViewRow(List(), 0), row0);
}

namespace {

// A writer that takes g_writeBudget bytes and then fails, as a full disk or
// a removed drive does; with g_shortWrite it reports success for less than
// it was given.
DWORD g_writeBudget = 0;
bool g_shortWrite = false;
// Stands in for WriteFile in CopyOverOldFile. Offered 65536 bytes twice on a budget of 102400, it
// takes 65536 and then 36864; the second call returns FALSE, or TRUE with the smaller count in
// wrote when g_shortWrite is set.
BOOL WINAPI WriteWithinBudget(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD wrote, LPOVERLAPPED) {
  const DWORD take = size < g_writeBudget ? size : g_writeBudget;
  *wrote = 0;
  // A used-up budget skips the real write, and a real failure returns before the budget is
  // reduced.
  if (take && !WriteFile(file, bytes, take, wrote, nullptr)) return FALSE;
  g_writeBudget -= take;
  return take == size || g_shortWrite;
}

}  // namespace

TEST_F(Transfer, ACopyThatFailsPartWayLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    DWORD budget;
    bool shortWrite;
  } cases[] = {
      {"the first write fails", 0, false},
      {"a write fails after 100 KB", 100 * 1024, false},
      {"a write takes less than it was given", 100 * 1024, true},
  };
  DriveFolder folder("d:\\");
  const std::string source = start_.File("ソフト.dll");
  WriteFileOfSize(source, 300 * 1024, 'n');
  for (const Case& c : cases) {
    const std::string old = folder.File("表\\予定.dll");  // folder and name end in byte 0x5C
    WriteText(old, "old bytes");
    SetLastWriteUtc(old, 2001, 2, 3, 4, 5);
    const std::uint64_t before = LastWriteTime(old);
    g_writeBudget = c.budget;
    g_shortWrite = c.shortWrite;
    EXPECT_FALSE(CopyOverOldFile(source.c_str(), old.c_str(), WriteWithinBudget).Ok()) << c.what;
    EXPECT_EQ(ReadText(old), "old bytes") << c.what;
    EXPECT_EQ(LastWriteTime(old), before) << c.what;
    EXPECT_EQ(FolderNames(folder.File("表")), std::vector<std::string>{"予定.dll"}) << c.what;
  }

  // Given every byte, the old file's place holds the new file's bytes and time.
  const std::string old = folder.File("表\\予定.dll");
  SetLastWriteUtc(source, 2024, 3, 5, 9, 7);
  ASSERT_TRUE(CopyOverOldFile(source.c_str(), old.c_str()).Ok());
  EXPECT_EQ(ReadText(old), ReadText(source));
  EXPECT_NE(LastWriteTime(old), 0u);
  EXPECT_EQ(LastWriteTime(old), LastWriteTime(source));
  EXPECT_EQ(FolderNames(folder.File("表")), std::vector<std::string>{"予定.dll"});
  // A target that is not there yet is made, as a plain copy makes it.
  ASSERT_TRUE(CopyOverOldFile(source.c_str(), folder.File("表\\能.dll").c_str()).Ok());
  EXPECT_EQ(FolderNames(folder.File("表")), (std::vector<std::string>{"能.dll", "予定.dll"}));  // in byte order
}

// A copy that cannot be made says why, as a reason the backup's note and
// the messages take over as it is: a read-only or a held old file, a
// folder in its place, a new file that is not there.
TEST_F(Transfer, ACopyThatCannotBeMadeReturnsItsReason) {
  DriveFolder folder("d:\\");
  const std::string source = start_.File("ソフト.dll");
  WriteText(source, "new bytes");
  const std::string old = folder.File("表\\予定.dll");
  WriteText(old, "old bytes");
  struct Case {
    const char* what;
    FileProblem problem;
    DWORD code;
  } cases[] = {
      {"read-only", FileProblem::kReadOnly, ERROR_FILE_READ_ONLY},
      {"held by another program", FileProblem::kInUse, ERROR_SHARING_VIOLATION},
      {"a folder in its place", FileProblem::kIsFolder, ERROR_DIRECTORY},
      {"no new file", FileProblem::kNotFound, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    std::string target = old, from = source;
    std::unique_ptr<FileHeldElsewhere> held;
    if (c.problem == FileProblem::kReadOnly) ASSERT_TRUE(SetFileAttributesA(old.c_str(), FILE_ATTRIBUTE_READONLY));
    if (c.problem == FileProblem::kInUse) held = std::make_unique<FileHeldElsewhere>(old, GENERIC_READ, FILE_SHARE_READ);
    if (c.problem == FileProblem::kIsFolder) target = folder.File("表");
    if (c.problem == FileProblem::kNotFound) from = start_.File("なし.dll");
    const FileStatus status = CopyOverOldFile(from.c_str(), target.c_str());
    EXPECT_EQ(status.problem, c.problem) << c.what;
    EXPECT_EQ(status.systemCode, c.code) << c.what;
    held.reset();
    SetFileAttributesA(old.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadText(old), "old bytes") << c.what;
    EXPECT_EQ(FolderNames(folder.File("表")), std::vector<std::string>{"予定.dll"}) << c.what;
  }
}

TEST_F(Transfer, AReplacedOldFileKeepsItsAttributes) {
  // Hidden, system or archive: what the old file was, the new one in its
  // place is too; a plain rename would give it the temporary file's.
  const DWORD cases[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_ARCHIVE};
  DriveFolder folder("d:\\");
  const std::string source = start_.File("ソフト.dll");
  WriteText(source, "new bytes");
  for (const DWORD attributes : cases) {
    const std::string old = folder.File("表\\予定.dll");
    WriteText(old, "old bytes");
    ASSERT_TRUE(SetFileAttributesA(old.c_str(), attributes));
    ASSERT_TRUE(CopyOverOldFile(source.c_str(), old.c_str()).Ok()) << attributes;
    EXPECT_EQ(ReadText(old), "new bytes") << attributes;
    EXPECT_EQ(GetFileAttributesA(old.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) << attributes;
    EXPECT_EQ(FolderNames(folder.File("表")), std::vector<std::string>{"予定.dll"}) << attributes;
    SetFileAttributesA(old.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(Transfer, AnOldFileThatIsReadOnlyOrHeldOpenStaysAsItWas) {
  struct Case {
    const char* what;
    bool readOnly;
    DWORD share;  // of the other program's open handle; 0 for none
    const char* reason;
  } cases[] = {
      {"read-only", true, 0, "読み取り専用です"},
      {"open elsewhere for reading", false, FILE_SHARE_READ, "ほかのプログラムが使っています"},
      {"open elsewhere, others may write", false, FILE_SHARE_READ | FILE_SHARE_WRITE, "ほかのプログラムが使っています"},
  };
  for (const Case& c : cases) {
    const std::string kept = Unique("表kept"), other = Unique("other");
    Prepare({{kept, "ソ.dll"}, {other, "o.dll"}});
    if (c.readOnly) SetFileAttributesA(OldFile(kept).c_str(), FILE_ATTRIBUTE_READONLY);
    Open();
    {
      std::unique_ptr<FileHeldElsewhere> holder;
      if (c.share) {
        holder = std::make_unique<FileHeldElsewhere>(OldFile(kept), GENERIC_READ, c.share);
        ASSERT_TRUE(holder->Held()) << c.what;
      }
      harness::DialogWatcher watcher;
      // A file in use: after a second of retries the user is asked, and
      // キャンセル puts back what was replaced.
      if (c.share) watcher.ExpectMessageBox("ファイル転送", IDCANCEL);
      watcher.ExpectMessageBox("ファイル転送", IDOK);
      harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
      EXPECT_EQ(watcher.ExpectNothingElse(), "") << c.what;  // no success box
      const auto shown = watcher.Shown();
      ASSERT_EQ(shown.size(), c.share ? 2u : 1u) << c.what;
      if (c.share) {
        EXPECT_EQ(LineOf(shown[0].text, 0), "次のファイルはほかのプログラムが使っています。") << c.what;
        EXPECT_EQ(LineOf(shown[0].text, 1), OldFile(kept)) << c.what;
        EXPECT_EQ(shown[0].buttons, static_cast<UINT>(MB_RETRYCANCEL)) << c.what;
      }
      // Then one box: the file, the reason and what was put back.
      EXPECT_EQ(shown.back().text, "次のファイルを置き換えられませんでした。\r\n" + OldFile(kept) + "\r\n理由: " +
                                       c.reason + "\r\n\r\nこの回に置き換えたファイルは、すべて元に戻しました。")
          << c.what;
    }
    EXPECT_EQ(ReadText(OldFile(kept)), "old") << c.what;
    EXPECT_EQ(GetFileAttributesA(OldFile(kept).c_str()) & FILE_ATTRIBUTE_READONLY,
              c.readOnly ? static_cast<DWORD>(FILE_ATTRIBUTE_READONLY) : 0u) << c.what;
    // All or nothing: the transfer stops at the first kept file it cannot replace.
    EXPECT_EQ(ReadText(OldFile(other)), "old") << c.what;
    std::vector<std::string> both{kept, other};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FolderNames(onD_.File("app")), both) << c.what;
    SetFileAttributesA(OldFile(kept).c_str(), FILE_ATTRIBUTE_NORMAL);
    DrainQuitMessage();
  }
}

TEST_F(Transfer, ARowLeftAtTheRootMakesNoFileThere) {
  const std::string lost = Unique("lost");
  Prepare({{lost, "lost.dll"}}, false);
  const std::vector<std::string> rootBefore = FolderNames("c:");
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  Open();
  watcher.Clear();
  watcher.ExpectMessageBox("ファイル転送", IDOK);
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(watcher.Shown().back().text, "見つからなかったファイル:\r\n" + lost);  // no backup: no undo line
  EXPECT_EQ(FolderNames("c:"), rootBefore);
}

TEST_F(Transfer, TheTransferAndTheBackupReadTheSessionsRowsNotTheListsCells) {
  // A cell changed behind the session's back (another program can send the
  // list a message) names a file the search never found: nothing goes there.
  const std::string found = Unique("found");
  Prepare({{found, "n.dll"}});
  const std::string elsewhere = onD_.File("elsewhere\\表.dll");
  WriteText(elsewhere, "not found by the search");
  Open();
  SetListViewItemText(List(), 0, 0, elsewhere);
  const auto backupsBefore = FolderNames(BackupRoot());
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(ReadText(OldFile(found)), "new n.dll");
  EXPECT_EQ(ReadText(elsewhere), "not found by the search");
  const std::string backup = NewBackupFolder(backupsBefore);
  ASSERT_NE(backup, "");
  EXPECT_EQ(ReadText(backup + "\\001.old"), "old");
}

TEST_F(Transfer, AFolderSwappedBetweenTheSearchAndTheTransferIsRefused) {
  // Another process of the user moves the found file's folder away after
  // the search and puts a link to another folder (a host symbolic link,
  // which Wine follows as Windows follows a junction), or a folder of its
  // own, in its place: nothing there is read into the backup or written.
  struct Case {
    const char* what;
    bool link;
  } cases[] = {{"a link to another folder", true}, {"another folder of the same name", false}};
  for (const Case& c : cases) {
    const std::string victim = Unique("victim");
    Prepare({{victim, "v.dll"}});
    DriveFolder elsewhere("c:\\");
    Open();
    ASSERT_EQ(session_->results.rows[0].path.View(), OldFile(victim)) << c.what;
    WriteText(elsewhere.File(victim), "not yours");  // after the search, which walks c: first
    const std::string app = HostPathOf(onD_.File("app"));
    ASSERT_NE(app, "");
    ASSERT_TRUE(RunOnHost("mv " + app + " " + app + ".moved")) << c.what;
    if (c.link) {
      ASSERT_TRUE(RunOnHost("ln -s " + HostPathOf(elsewhere.Path()) + " " + app)) << c.what;
    } else {
      WriteText(OldFile(victim), "planted");
    }
    const auto backupsBefore = FolderNames(BackupRoot());
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("ファイル転送", IDOK);
    harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(watcher.ExpectNothingElse(), "") << c.what;
    ASSERT_EQ(watcher.Shown().size(), 1u) << c.what;
    EXPECT_EQ(watcher.Shown()[0].text,
              "見つけた後でファイルが変わりました。\r\n" + OldFile(victim) + "\r\n\r\nファイルは置き換えていません。")
        << c.what;
    EXPECT_EQ(ReadText(elsewhere.File(victim)), "not yours") << c.what;
    if (!c.link) EXPECT_EQ(ReadText(OldFile(victim)), "planted") << c.what;
    EXPECT_EQ(FolderNames(BackupRoot()), backupsBefore) << c.what;  // nothing copied into a backup
    EXPECT_EQ(session_->applierState, kStateFinish) << c.what;
    ASSERT_TRUE(RunOnHost("rm -rf " + app)) << c.what;
    ASSERT_TRUE(RunOnHost("mv " + app + ".moved " + app)) << c.what;
    DrainQuitMessage();
  }
}

namespace {

// A stand-in for ReplaceFileW where Wine cannot fail as Windows does: it
// fails with g_replaceError for the first g_replaceFailures calls (after
// moving the old file to the backup name when g_replaceMovesOld, as a half
// done replace leaves it), then replaces as the system does. A merge
// failure (g_failUnlessMergeIgnored) fails every call that does not ignore
// merge errors.
DWORD g_replaceError = 0;
int g_replaceFailures = 0;
bool g_replaceMovesOld = false;
bool g_failUnlessMergeIgnored = false;
std::vector<DWORD> g_replaceFlags;
std::wstring g_onlyFor;  // when given: only the old file whose path ends so fails
BOOL WINAPI FailingReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID) {
  const std::wstring path(replaced);
  if (!g_onlyFor.empty() && (path.size() < g_onlyFor.size() || path.compare(path.size() - g_onlyFor.size(), g_onlyFor.size(), g_onlyFor)))
    return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
  g_replaceFlags.push_back(flags);
  const bool fail = g_failUnlessMergeIgnored ? !(flags & REPLACEFILE_IGNORE_MERGE_ERRORS)
                                             : static_cast<int>(g_replaceFlags.size()) <= g_replaceFailures;
  if (!fail) return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
  if (g_replaceMovesOld) MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
  SetLastError(g_replaceError);
  return FALSE;
}

void ResetReplace(DWORD error, int failures, bool movesOld = false, bool mergeOnly = false) {
  g_replaceError = error, g_replaceFailures = failures, g_replaceMovesOld = movesOld;
  g_failUnlessMergeIgnored = mergeOnly;
  g_replaceFlags.clear();
  g_onlyFor.clear();
}

CopyCalls FailingCalls() {
  CopyCalls calls;
  calls.replace = FailingReplace;
  return calls;
}

}  // namespace

TEST_F(Transfer, AReplaceThatFailsHalfWayLeavesTheOldFileInPlaceAndNothingBeside) {
  // 1176 and 1177: the old file may have gone to the replace's backup name;
  // it comes back under its own, and no file of the copy is left. The first
  // error is the one told, never that of a step after it.
  struct Case {
    const char* what;
    DWORD error;
    bool movesOld;
  } cases[] = {
      {"1176, both files under their names", ERROR_UNABLE_TO_MOVE_REPLACEMENT, false},
      {"1176, the old file moved away", ERROR_UNABLE_TO_MOVE_REPLACEMENT, true},
      {"1177, the old file kept under the backup name", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true},
      {"1175, the old file could not be removed", ERROR_UNABLE_TO_REMOVE_REPLACED, false},
  };
  DriveFolder folder("d:\\");
  const std::string source = start_.File("ソフト.dll");
  WriteText(source, "new bytes");
  const WidePath wideSource{std::string_view(source)};
  for (const Case& c : cases) {
    const std::string old = folder.File("表\\予定.dll");
    WriteText(old, "old bytes");
    SetLastWriteUtc(old, 2001, 2, 3, 4, 5);
    const std::uint64_t before = LastWriteTime(old);
    ResetReplace(c.error, 100, c.movesOld);
    const CopyResult result = ReplaceOldFile(wideSource.CStr(), old.c_str(), FailingCalls());
    EXPECT_EQ(result.status.systemCode, c.error) << c.what;
    EXPECT_EQ(ReadText(old), "old bytes") << c.what;
    EXPECT_EQ(LastWriteTime(old), before) << c.what;
    EXPECT_EQ(FolderNames(folder.File("表")), std::vector<std::string>{"予定.dll"}) << c.what;
  }
}

TEST_F(Transfer, AMergeThatFailsIsLeftOutOnlyAfterTheOldAccessListIsTaken) {
  DriveFolder folder("d:\\");
  const std::string source = start_.File("ソフト.dll"), old = folder.File("表\\予定.dll");
  WriteText(source, "new bytes");
  WriteText(old, "old bytes");
  const WidePath wideSource{std::string_view(source)};
  ResetReplace(ERROR_INVALID_PARAMETER, 0, false, true);
  const CopyResult result = ReplaceOldFile(wideSource.CStr(), old.c_str(), FailingCalls());
  EXPECT_TRUE(result.status.Ok());
  EXPECT_TRUE(result.mergeIgnored);
  ASSERT_EQ(g_replaceFlags.size(), 2u);
  EXPECT_EQ(g_replaceFlags[0] & REPLACEFILE_IGNORE_MERGE_ERRORS, 0u);  // the merge is tried first
  EXPECT_NE(g_replaceFlags[1] & REPLACEFILE_IGNORE_MERGE_ERRORS, 0u);
  EXPECT_EQ(ReadText(old), "new bytes");
  EXPECT_EQ(FolderNames(folder.File("表")), std::vector<std::string>{"予定.dll"});
  // A replace that merges at once is tried once.
  WriteText(old, "old bytes");
  ResetReplace(0, 0);
  EXPECT_FALSE(ReplaceOldFile(wideSource.CStr(), old.c_str(), FailingCalls()).mergeIgnored);
  EXPECT_EQ(g_replaceFlags.size(), 1u);
}

TEST_F(Transfer, AFileInUseIsTriedAgainThenTheUserRetriesOrCancels) {
  struct Case {
    const char* what;
    DWORD error;
    int failures;        // calls that fail before the file is free
    int answer;          // to the in-use box; 0: no box comes
    bool replaced;
  } cases[] = {
      {"free again within a second", ERROR_SHARING_VIOLATION, 3, 0, true},
      {"1175 within a second", ERROR_UNABLE_TO_REMOVE_REPLACED, 2, 0, true},
      {"free after the user's 再試行", ERROR_SHARING_VIOLATION, 5, IDRETRY, true},
      {"access denied, then キャンセル", ERROR_ACCESS_DENIED, 100, IDCANCEL, false},
  };
  for (const Case& c : cases) {
    const std::string first = Unique("first"), held = Unique("表held");
    Prepare({{first, "f.dll"}, {held, "h.dll"}});
    Open();
    // Only the second row's file is in use.
    ResetReplace(c.error, c.failures);
    g_onlyFor = WidePath(std::string_view(held)).CStr();
    harness::DialogWatcher watcher;
    if (c.answer) watcher.ExpectMessageBox("ファイル転送", c.answer);
    watcher.ExpectMessageBox(c.replaced ? "交換作業" : "ファイル転送", IDOK);
    TransferFiles(dialog_, *session_, 0, FailingCalls());
    EXPECT_EQ(watcher.ExpectNothingElse(), "") << c.what;
    const auto shown = watcher.Shown();
    ASSERT_EQ(shown.size(), c.answer ? 2u : 1u) << c.what;
    if (c.answer) {
      EXPECT_EQ(LineOf(shown[0].text, 0), "次のファイルはほかのプログラムが使っています。") << c.what;
      EXPECT_EQ(LineOf(shown[0].text, 1), OldFile(held)) << c.what;
      EXPECT_EQ(shown[0].buttons, static_cast<UINT>(MB_RETRYCANCEL)) << c.what;
      EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONWARNING)) << c.what;
    }
    EXPECT_EQ(ReadText(OldFile(held)), c.replaced ? "new h.dll" : "old") << c.what;
    // キャンセル puts back what this run replaced.
    EXPECT_EQ(ReadText(OldFile(first)), c.replaced ? "new f.dll" : "old") << c.what;
    if (!c.replaced)
      EXPECT_EQ(LineOf(shown.back().text, 2), "理由: アクセスが拒否されました") << c.what;
    DestroyWindow(dialog_);
    DrainQuitMessage();
  }
}

namespace {

// The paths of the files and folders this process holds open whose final
// path starts with one of `folders` (as "\\?\D:\..." names them): every
// handle value the process's table can hold, asked for its file's path.
std::vector<std::string> OpenFilesUnder(const std::vector<std::string>& folders) {
  std::vector<std::string> open;
  for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
    wchar_t path[1024];
    const DWORD length = GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(value), path, 1024, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 1024) continue;
    char narrow[2048] = {};
    if (!WideToCp932(std::wstring_view(path, length), narrow, sizeof narrow)) continue;
    const std::string found = narrow;
    for (const std::string& folder : folders)
      if (found.size() > 4 + folder.size() && CompareStringOrdinal(WidePath(std::string_view(found).substr(4, folder.size())).CStr(), -1,
                                                                   WidePath(std::string_view(folder)).CStr(), -1, TRUE) == CSTR_EQUAL)
        open.push_back(found);
  }
  return open;
}

}  // namespace

// Every file and folder a transfer opens (the held paths, the old and new
// files, the fresh files beside the targets, the backup's folder, copies,
// log and journal) is closed by its holder when the transfer ends, whether
// it replaced every row or put them all back.
TEST_F(Transfer, ATransferLeavesNoFileOfItsOwnOpen) {
  struct Case {
    const char* what;
    int answer;  // to the in-use box; 0: no file is in use
  } cases[] = {{"every row replaced", 0}, {"one in use, then キャンセル", IDCANCEL}};
  const std::vector<std::string> folders = {onD_.Path(), start_.Path(), BackupRoot()};
  ASSERT_EQ(OpenFilesUnder(folders), std::vector<std::string>{});
  for (const Case& c : cases) {
    const std::string first = Unique("first"), held = Unique("held");
    Prepare({{first, "f.dll"}, {held, "h.dll"}});
    Open();
    ResetReplace(c.answer ? ERROR_SHARING_VIOLATION : 0, c.answer ? 100 : 0);
    g_onlyFor = WidePath(std::string_view(OldFile(held))).CStr();
    harness::DialogWatcher watcher;
    if (c.answer) watcher.ExpectMessageBox("ファイル転送", c.answer);
    watcher.ExpectMessageBox(c.answer ? "ファイル転送" : "交換作業", IDOK);
    TransferFiles(dialog_, *session_, 0, FailingCalls());
    EXPECT_EQ(OpenFilesUnder(folders), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(watcher.ExpectNothingElse(), "") << c.what;
    EXPECT_EQ(ReadText(OldFile(held)), c.answer ? "old" : "new h.dll") << c.what;
    DestroyWindow(dialog_);
    DrainQuitMessage();
  }
}

TEST_F(Transfer, AStartFolderNoCodePage932CanSpellIsUsedInItsOwnLongForm) {
  // A profile holding ü, é or Hangul: the start folder goes from the system
  // to the file calls in UTF-16, never through an 8.3 stand-in.
  const wchar_t* const names[] = {L"tvm_Jürgen", L"tvm_Hélène", L"tvm_한국어"};
  for (const wchar_t* name : names) {
    const std::wstring folder = L"c:\\" + std::wstring(name) + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring newFile = folder + L"\\n.dll", description = folder + L"\\Tarvelmond.txt";
    for (const std::wstring& path : {newFile, description}) {
      HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      DWORD wrote = 0;
      WriteFile(file, "new n.dll", 9, &wrote, nullptr);
      CloseHandle(file);
    }
    const std::string old = Unique("old");
    WriteText(OldFile(old), "old");
    Load("TIT=t\r\nNAM=A\r\nMOT=" + old + "\r\nNEW=n.dll\r\nFEND\r\nNEND\r\n");
    session_->itemCount = 1;
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    ReadStartFolder(*session_);
    SetCurrentDirectoryW(current);
    EXPECT_EQ(std::wstring(session_->startPath), folder);
    EXPECT_TRUE(session_->startFolder.Empty());  // no code page 932 form, and no short one instead
    Open();
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("交換作業", IDOK);
    harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    EXPECT_EQ(ReadText(OldFile(old)), "new n.dll");
    RemoveExtractedFiles(*session_);
    EXPECT_EQ(GetFileAttributesW(newFile.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(description.c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveDirectoryW(folder.c_str());
    DrainQuitMessage();
  }
}

namespace {

FileVersion VersionOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

// The package's version list beside its description, made by the writer
// the authoring side uses: for each pair of item 0, its new file's bytes
// and those of the old versions it knows.
void WriteVersionList(const std::string& path,
                      const std::vector<std::pair<std::string, std::vector<std::string>>>& pairs) {
  std::string text;
  AppendVersionListHeader(text);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    AppendNewFileLine(text, 0, static_cast<int>(p), VersionOf(pairs[p].first));
    for (const std::string& old : pairs[p].second) {
      KnownOldVersion known;
      known.version = VersionOf(old);
      AppendOldVersionLine(text, known);
    }
  }
  ASSERT_TRUE(WriteText(path, text));
}

std::vector<std::string> Cells(HWND list, int row, std::initializer_list<int> columns) {
  std::vector<std::string> cells;
  for (int c : columns) cells.push_back(harness::ListViewCell(list, row, c));
  return cells;
}

class VersionedTransfer : public Transfer {
 protected:
  // Two pairs: lib (old name with 表) and ini (with ソ), their new files in
  // the start folder and the version list beside the description.
  void SetUp() override {
    WriteText(start_.File("lib.dll"), kNewLib);
    WriteText(start_.File("conf.ini"), kNewIni);
    WriteVersionList(start_.File(kVersionListFileName), {{kNewLib, {kOldLib}}, {kNewIni, {"ini 1.0"}}});
  }
  void LoadItem() {
    Load("TIT=t\r\nNAM=A\r\nMOT=" + lib_ + "\r\nNEW=lib.dll\r\nFEND\r\nMOT=" + ini_ + "\r\nNEW=conf.ini\r\nFEND\r\nNEND\r\n");
  }
  static constexpr const char* kNewLib = "the library, version 2.0";
  static constexpr const char* kOldLib = "the library, version 1.0";
  static constexpr const char* kNewIni = "[new]";
  const std::string lib_ = Unique("表lib"), ini_ = Unique("ソconf");
  DriveFolder onC_{"c:\\"};
  DriveFolder onE_{"e:\\"};
};

}  // namespace

// Another program's file of the name on c: (met first, of the known old
// version's size but not its bytes), the known old version on d:, the new
// file already on e:; the second pair only of a version the package does
// not know. いいえ to the question replaces only the known old version.
TEST_F(VersionedTransfer, OnlyTheKnownOldVersionIsReplacedWhenUnknownOnesAreLeft) {
  const std::string other = onC_.File("別アプリ\\" + lib_), known = onD_.File("game\\" + lib_);
  const std::string already = onE_.File("game\\" + lib_), unknownIni = onD_.File("game\\" + ini_);
  const std::string otherBytes(std::string(kOldLib).size(), 'x');
  WriteText(other, otherBytes);
  WriteText(known, kOldLib);
  WriteText(already, kNewLib);
  WriteText(unknownIni, "someone else's settings");
  for (const std::string& path : {other, already, unknownIni}) SetLastWriteUtc(path, 2020, 1, 2, 3, 4);
  const std::uint64_t times[] = {LastWriteTime(other), LastWriteTime(already), LastWriteTime(unknownIni)};
  LoadItem();
  Open();
  ASSERT_EQ(harness::ListViewRowCount(List()), 2);
  EXPECT_EQ(Cells(List(), 0, {0, 3, 4}), (std::vector<std::string>{known, "lib.dll", "旧版"}));
  EXPECT_EQ(Cells(List(), 1, {0, 3, 4}), (std::vector<std::string>{unknownIni, "conf.ini", "不明"}));

  const auto backupsBefore = FolderNames(BackupRoot());
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル転送", IDNO);
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  const auto shown = watcher.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "次のファイルはこのパッケージが知らない版です。置き換えますか？\r\n\r\n" + unknownIni);
  EXPECT_EQ(shown[0].icon, static_cast<UINT>(MB_ICONQUESTION));
  const std::string backup = NewBackupFolder(backupsBefore);
  ASSERT_NE(backup, "");
  EXPECT_EQ(shown[1].text, "置き換えたファイル:\r\n" + known + "\r\n置き換えなかったファイル:\r\n" + unknownIni +
                               "\r\n元に戻すには " + backup + "\\元に戻す.exe を起動してください。");
  EXPECT_EQ(ReadText(known), kNewLib);
  EXPECT_EQ(ReadText(other), otherBytes);
  EXPECT_EQ(ReadText(already), kNewLib);
  EXPECT_EQ(ReadText(unknownIni), "someone else's settings");
  EXPECT_EQ(LastWriteTime(other), times[0]);
  EXPECT_EQ(LastWriteTime(already), times[1]);
  EXPECT_EQ(LastWriteTime(unknownIni), times[2]);
}

// Run again once the files are new: nothing to do, said so; no copy and
// no backup. A corrected row is judged as a found one is.
TEST_F(VersionedTransfer, RunAgainAfterATransferEveryRowIsAlreadyNew) {
  const std::string lib = onD_.File("game\\" + lib_), ini = onD_.File("game\\" + ini_);
  WriteText(lib, kOldLib);
  WriteText(ini, "ini 1.0");
  LoadItem();
  Open();
  EXPECT_EQ(Cells(List(), 1, {0, 4}), (std::vector<std::string>{ini, "旧版"}));
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 0), "ファイルコピーが正常に終了しました。");
  DrainQuitMessage();

  SetLastWriteUtc(lib, 2021, 5, 6, 7, 8);
  const std::uint64_t time = LastWriteTime(lib);
  LoadItem();
  Open();
  EXPECT_EQ(Cells(List(), 0, {0, 4}), (std::vector<std::string>{lib, "最新"}));
  EXPECT_EQ(Cells(List(), 1, {0, 4}), (std::vector<std::string>{ini, "最新"}));
  // パス名の修正 to a file of the known old version shows it so.
  const std::string chosen = onC_.File(ini_);
  WriteText(chosen, "ini 1.0");
  Select(1);
  watcher.Clear();
  watcher.ExpectFileDialog("ファイル読み出し", chosen.c_str());
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(Cells(List(), 1, {0, 4}), (std::vector<std::string>{chosen, "旧版"}));
  // And back to the file already new.
  watcher.ExpectFileDialog("ファイル読み出し", ini.c_str());
  harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
  EXPECT_EQ(Cells(List(), 1, {0, 4}), (std::vector<std::string>{ini, "最新"}));

  const auto backupsBefore = FolderNames(BackupRoot());
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(watcher.Shown().back().text, "すべて最新の版です。");
  EXPECT_EQ(FolderNames(BackupRoot()), backupsBefore);
  EXPECT_EQ(LastWriteTime(lib), time);
  EXPECT_EQ(ReadText(chosen), "ini 1.0");
  EXPECT_EQ(session_->applierState, kStateFinish);
}

// A version list that breaks its format: the package is damaged; nothing
// is searched, the run ends. A package without one reads as it always did
// (the other tests).
TEST_F(VersionedTransfer, ADamagedVersionListEndsTheRunBeforeTheSearch) {
  WriteText(start_.File(kVersionListFileName), "TVER 2\r\n");
  WriteText(onD_.File("game\\" + lib_), kOldLib);
  LoadItem();
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("ファイル検索", IDOK);
  Open();
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  ASSERT_EQ(watcher.Shown().size(), 1u);
  EXPECT_EQ(watcher.Shown()[0].text, "パッケージが壊れています。ファイルは置き換えません。");
  EXPECT_EQ(session_->applierState, kStateFinish);
  EXPECT_EQ(session_->results.count, 0);
  EXPECT_EQ(ReadText(onD_.File("game\\" + lib_)), kOldLib);
}

// A package that knows no old version (its list has no OLD line) asks
// nothing, replaces the unknown file as a package without a list does, and
// still leaves the file already new.
TEST_F(VersionedTransfer, APackageThatKnowsNoOldVersionAsksNothingAndLeavesTheNewFile) {
  WriteVersionList(start_.File(kVersionListFileName), {{kNewLib, {}}, {kNewIni, {}}});
  const std::string lib = onD_.File("game\\" + lib_), ini = onD_.File("game\\" + ini_);
  WriteText(lib, kNewLib);
  WriteText(ini, "ini 1.0");
  WriteText(onE_.File(ini_), "another ini");
  LoadItem();
  Open();
  EXPECT_EQ(Cells(List(), 0, {0, 4}), (std::vector<std::string>{lib, "最新"}));
  EXPECT_EQ(Cells(List(), 1, {0, 4}), (std::vector<std::string>{ini, "不明 ほか 1 件"}));
  harness::DialogWatcher watcher;
  watcher.ExpectMessageBox("交換作業", IDOK);
  harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
  EXPECT_EQ(watcher.ExpectNothingElse(), "");
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 0), "置き換えたファイル:");
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 1), ini);
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 2), "すでに最新だったファイル:");
  EXPECT_EQ(LineOf(watcher.Shown()[0].text, 3), lib);
  EXPECT_EQ(ReadText(ini), kNewIni);
  EXPECT_EQ(ReadText(onE_.File(ini_)), "another ini");
}

// A run killed earlier leaves its extraction folder ("~" and 16 hex
// digits) with the new files in it, on c:, met before the real old file:
// the search never enters it, whether or not the package has a list.
TEST_F(Transfer, ALeftExtractionFolderIsNeverSearched) {
  const std::string name = Unique("表left");
  DriveFolder onC("c:\\");
  const std::string left = onC.File("Temp\\~0123456789abcdef\\" + name);
  WriteText(left, "new lib.dll");
  Prepare({{name, "lib.dll"}});
  Open();
  ASSERT_EQ(harness::ListViewRowCount(List()), 1);
  EXPECT_EQ(harness::ListViewCell(List(), 0, 0), OldFile(name));
  EXPECT_EQ(session_->results.rows[0].others, 0);  // nor counted among the others
}
