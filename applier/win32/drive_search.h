// The search of the fixed drives: the platform's folder lister and name
// comparer under the portable walk.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

#include "applier/core/tree_search.h"
#include "applier/win32/applier_session.h"

namespace applier {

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

}  // namespace applier
