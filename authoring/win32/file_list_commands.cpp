#include "authoring/win32/file_list_commands.h"

#include <commctrl.h>

#include <string>

#include "authoring/win32/file_dialog.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/path_text.h"
#include "common/win32/list_view_cells.h"
#include "common/win32/wait_cursor.h"
#include "common/win32/wide_text.h"
#include "common/win32/file_layer_win32.h"

namespace {
constexpr UINT kAddCaption = IDS_ADD_CAPTION;

void ShowCannotRead(HWND owner) { ShowMessage(owner, IDS_CANNOT_READ, kAddCaption, MB_OK | MB_ICONWARNING); }

// A cell holds at most 255 bytes; a longer one would be cut into a wrong path.
bool FitsInCell(std::string_view text) { return text.size() <= Text256::kCapacity; }

std::string SizeText(const WIN32_FIND_DATAW& entry) { return FormatFileSize(entry.nFileSizeLow); }

// The last-write time as the file system keeps it (UTC); seconds dropped.
std::string TimeText(const WIN32_FIND_DATAW& entry) {
  SYSTEMTIME time{};
  FileTimeToSystemTime(&entry.ftLastWriteTime, &time);
  return FormatFileTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
}

enum class EntryName { kListed, kTooLong, kOutsideCp932 };

// Lists the entry unless its name cannot be a cell: too long, or with a
// character code page 932 lacks (it would be listed as some other name).
EntryName AppendEntry(ListViewRows& rows, const WIN32_FIND_DATAW& entry, std::string_view folder) {
  char name[2 * MAX_PATH] = {};
  if (!WideToCp932(entry.cFileName, name, sizeof name)) return EntryName::kOutsideCp932;
  if (!FitsInCell(name)) return EntryName::kTooLong;
  rows.Append(name, folder, SizeText(entry), TimeText(entry));
  return EntryName::kListed;
}
}  // namespace

void AddFile(MainWindowParts parts) {
  HWND owner = parts.window;
  Text256 chosen;
  switch (ChooseFile(owner, FileDialogKind::kOpen, IDS_ADD_FILE_FILTER, IDS_ADD_FILE_TITLE, kAddCaption, chosen)) {
    case FileChoice::kChosen: break;
    // A path longer than the buffer is not a cancel: the author chose a file.
    case FileChoice::kTooLong: ShowCannotRead(owner); return;
    default: return;
  }
  const std::string_view folder = FolderOfPath(chosen.View());
  const WidePath path(chosen.View());
  WIN32_FIND_DATAW entry{};
  if (!FindHandle(FindFirstFileW(path.CStr(), &entry)).Valid()) {
    ShowCannotRead(owner);
    return;
  }
  EntryName listed;
  {
    ListViewRows rows(parts.list);  // redraw back on before any message
    listed = AppendEntry(rows, entry, folder);
  }
  if (listed == EntryName::kTooLong) ShowCannotRead(owner);
  if (listed == EntryName::kOutsideCp932) ShowNamesOutsideCp932(owner, kAddCaption, entry.cFileName);
}

void AddFolder(MainWindowParts parts) {
  // The main window stays usable while the dialog is open.
  std::string folder;
  if (ChooseFolder(parts.window, BrowserOwner::kUsable, IDS_CHOOSE_FOLDER_TITLE, kAddCaption,
                   parts.session->model.lastUsedFolder.View(), folder) == FileChoice::kChosen)
    AddFolderEntries(parts, folder);
}

void AddFolderEntries(MainWindowParts parts, std::string_view folder) {
  HWND owner = parts.window;
  WaitCursor wait;
  if (!FitsInCell(folder)) {
    ShowCannotRead(owner);
    return;
  }
  parts.session->model.lastUsedFolder.Store(folder);
  const WidePath pattern(std::string(folder) + "\\*.*");
  WIN32_FIND_DATAW entry{};
  const FindHandle find(pattern.Ok() ? FindFirstFileW(pattern.CStr(), &entry) : INVALID_HANDLE_VALUE);
  if (!find.Valid()) {
    ShowCannotRead(owner);
    return;
  }
  bool tooLong = false;
  std::wstring outsideCp932;
  {
    ListViewRows rows(parts.list);  // the list repaints once, before any message
    do {
      if (entry.cFileName[0] == L'.') continue;  // ".", ".." and every dot-name
      switch (AppendEntry(rows, entry, folder)) {
        case EntryName::kListed: break;
        case EntryName::kTooLong: tooLong = true; break;
        case EntryName::kOutsideCp932:
          outsideCp932.append(outsideCp932.empty() ? L"" : L"\r\n").append(entry.cFileName);
          break;
      }
    } while (FindNextFileW(find.Native(), &entry));
  }
  if (tooLong) ShowCannotRead(owner);
  if (!outsideCp932.empty()) ShowNamesOutsideCp932(owner, kAddCaption, outsideCp932);
}

void DeleteSelectedRows(MainWindowParts parts) {
  HWND list = parts.list;
  ListViewRedrawPause pause(list);
  for (;;) {
    const LRESULT row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0) return;
    SendMessageW(list, LVM_DELETEITEM, row, 0);
  }
}
