// The applier's dialogs and the operations their buttons run.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>
#include <vector>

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
// A folder's entries through FindFirstFileA and FindNextFileA.
class FindFileLister : public FolderLister {
 public:
  void ListFolder(std::string_view folder, const std::function<bool(const FolderEntry&)>& visit) override;
};

// Names compared as the file system compares them: their wide forms, with
// CompareStringOrdinal without regard to case.
class OrdinalNameComparer : public NameComparer {
 public:
  void SetWanted(const std::vector<std::string_view>& names) override;
  void SetEntry(std::string_view name) override;
  bool EntryIs(std::size_t wanted) override;
  bool SamePath(std::string_view a, std::string_view b) override;

 private:
  struct Wanted {
    std::string_view name;
    bool ascii = true;
    std::array<WCHAR, Text256::Size()> wide;
    int wideLength = 0;
  };
  enum EntryState { kEntryUnread, kEntryAscii, kEntryOther, kEntryWide };
  std::vector<Wanted> wanted_;
  std::string_view entry_;
  EntryState entryState_ = kEntryUnread;
  std::array<WCHAR, Text256::Size()> entryWide_;
  int entryWideLength_ = 0;
};

// Every wanted file on the fixed drives a to z, one walk per drive for all
// of them; files directly in the session's start folder are never reported.
void SearchFixedDrives(ApplierSession& session, std::vector<WantedFile>& wanted, HWND notice);

// --- Results, dialog 5 (results_dialog.cpp).
INT_PTR CALLBACK ResultsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CreateResultsList(HWND dialog, ApplierSession& session);
void SearchAndFillResults(HWND dialog, ApplierSession& session, int item);
// Row i for pair i of the item, from the search's wanted[i]; a pair not
// found (or whose file went away since) gets its box and the "c:\" row.
void FillResultsList(HWND dialog, ApplierSession& session, const ExchangeItem& item,
                     const std::vector<WantedFile>& wanted);
// Size and last-write time (UTC) of a file; false when it cannot be read,
// for instance because it went away since the walk saw it.
bool ReadFileStamp(const char* path, FileStamp& stamp);

// --- Path correction, transfer and clean-up (transfer.cpp).
void CorrectPath(HWND dialog, const ApplierSession& session);
void TransferFiles(HWND dialog, const ApplierSession& session, int chosenItem);
void RemoveExtractedFiles(const ApplierSession& session);

}  // namespace applier
