// The applier's dialogs and the operations their buttons run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "applier/core/result_rows.h"
#include "applier/core/tree_search.h"
#include "applier/win32/applier_session.h"

namespace applier {

// Every dialog procedure below is created with its ApplierSession as the
// creation parameter.

// --- Start-up and state loop (state_loop.cpp).
// The whole run on a session of its own: start folder, description, state
// loop, clean-up.
void RunApplier();
// The same run on a fresh session that the caller holds.
void RunApplierSession(ApplierSession& session);
// Creates the dialog with the session, places it from the screen size and
// width W, and runs the thread's message loop until the dialog's WM_DESTROY
// posts the quit.
void RunDialog(ApplierSession& session, int resource, DLGPROC procedure, int width);
// Ends a dialog of the loop: RunDialog returns and the loop goes on in state `next`.
void LeaveDialog(HWND dialog, ApplierSession& session, std::int32_t next);
// What every dialog of the loop does on WM_CLOSE (the run finishes) and
// WM_DESTROY (its message loop quits); false for every other message.
bool HandleDialogEnd(HWND dialog, UINT message, ApplierSession& session);

// --- Item choice, dialog 2 (item_choice_dialog.cpp).
INT_PTR CALLBACK ItemChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void FillItemChoice(HWND dialog, ApplierSession& session);
void PaintTitleBlock(HWND dialog, const ApplierSession& session);
void ChooseItem(HWND dialog, ApplierSession& session);

// --- Search notice, dialog 3 (search_notice.cpp).
INT_PTR CALLBACK SearchNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the folder being walked, at most every 100 ms, painting at once:
// the search blocks the thread, so no message loop would paint it.
void ShowSearchProgress(ApplierSession& session, HWND notice, std::string_view folder);

// --- Drive search (drive_search.cpp).
// A folder's entries through FindFirstFileExA (basic information, large
// fetches) and FindNextFileA.
class FindFileLister final : public FolderLister {
 public:
  void ListFolder(std::string_view folder, FunctionRef<bool(const FolderEntry&)> visit) override;
};

// Names compared as the file system compares them: their wide forms, with
// CompareStringOrdinal without regard to case.
class OrdinalNameComparer final : public NameComparer {
 public:
  void SetWanted(Span<const std::string_view> names) override;
  void SetEntry(std::string_view name) override;
  bool EntryIs(std::size_t wanted) override;
  bool SamePath(std::string_view a, std::string_view b) override;

 private:
  struct Wanted {
    std::string_view name;
    bool ascii = true;
    WCHAR wide[Text256::Size()];
    int wideLength = 0;
  };
  enum EntryState { kEntryUnread, kEntryAscii, kEntryOther, kEntryWide };
  Wanted wanted_[kMaxWantedFiles];
  std::size_t count_ = 0;
  std::string_view entry_;
  EntryState entryState_ = kEntryUnread;
  WCHAR entryWide_[Text256::Size()];
  int entryWideLength_ = 0;
};

// Every wanted file on the fixed drives a to z, one walk per drive for all
// of them; files directly in the session's start folder are never reported.
void SearchFixedDrives(ApplierSession& session, Span<WantedFile> wanted, HWND notice);

// --- Results, dialog 5 (results_dialog.cpp).
INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CreateResultsList(HWND dialog, ApplierSession& session);
void SearchAndFillResults(HWND dialog, ApplierSession& session, int item);
// Row i for pair i of the item, from the search's wanted[i]; a pair not
// found (or whose file went away since) gets its box and the "c:\" row.
void FillResultsList(HWND dialog, ApplierSession& session, const ExchangeItem& item,
                     Span<const WantedFile> wanted);
// Size and last-write time (UTC) of a file; false when it cannot be read,
// for instance because it went away since the walk saw it.
bool ReadFileStamp(const char* path, FileStamp& stamp);

// --- Path correction, transfer and clean-up (transfer.cpp, copy_over.cpp).
// How the bytes of a copy are written: WriteFile; tests give a writer that
// fails part way.
using WriteBytes = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
// A temporary file's path: the ANSI calls' limit.
using TempPath = FixedText<MAX_PATH>;
// The source's bytes and last-write time in place of the target, through a
// temporary file beside the target that replaces it in one step (it may
// also make a target that is not there). False when the copy did not
// happen: the target is then as it was and no temporary file is left.
bool CopyOverOldFile(const char* source, const char* target, WriteBytes write = WriteFile);

void CorrectPath(HWND dialog, const ApplierSession& session);
void TransferFiles(HWND dialog, const ApplierSession& session, int chosenItem);
void RemoveExtractedFiles(const ApplierSession& session);

}  // namespace applier
