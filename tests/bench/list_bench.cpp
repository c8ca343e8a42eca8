// Times the list fills of both programs against their floor: the same rows
// inserted through the same messages into a hidden list view, measured in
// the same run. Ours runs the real code on visible windows and includes the
// repaint that shows the rows. Best of five alternating runs each.
//
//   list_bench.exe FOLDER   (made and used for its files; scripts/bench_lists.sh)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "applier/core/applier_tables.h"
#include "applier/win32/applier_session.h"
#include "applier/win32/checked_file.h"
#include "applier/win32/results_dialog.h"
#include "authoring/core/exchange_model.h"
#include "authoring/core/project_file.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/item_editor.h"
#include "authoring/win32/file_list_commands.h"
#include "authoring/win32/file_list_view.h"
#include "authoring/win32/main_window.h"
#include "authoring/win32/project_commands.h"
#include "common/file_bytes.h"
#include "common/win32/list_view_cells.h"
#include "tests/bench/bench_clock.h"

namespace {

// The table's labels in main spell out these row counts, so a changed count needs its label
// changed too.
constexpr int kRuns = 5;
constexpr int kProjectRows = 300;
constexpr int kFolderFiles = 1000;
// Also used as an index into the model's items and pairs, so it must not exceed kMaxItems or
// kMaxPairs. The editors have to list exactly this many rows for their runs to count.
constexpr int kEditorRows = 100;
constexpr int kResultRows = 100;

using bench::Milliseconds;

// Our run and the floor's run, alternating; setup runs before each, untimed.
struct Case {
  const char* name;
  // The functions hold references to variables of main, so a Case may only be used while those
  // exist.
  std::function<void()> setup;
  std::function<void()> ours;
  std::function<void()> floorSetup;
  std::function<void()> floor;
};

// A run that did not do its work would time nothing: checked after each.
int g_wrongRuns = 0;
// Called inside the timed work, so it does nothing beyond a test when the run is good. A wrong run
// is still printed in the table, but makes the program exit with 1.
void Expect(bool done, const char* what) {
  if (done) return;
  ++g_wrongRuns;
  std::fprintf(stderr, "wrong run: %s\n", what);
}
int Rows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// Alternating the two spreads a slow spell of the machine over both, and the best of each drops
// the disturbed runs. The ratio is ours by the floor: 12 ms against 8 ms prints 1.50. The last
// thing to run is the floor, and later cases rely on the rows it leaves behind.
void Measure(const Case& c) {
  double ours = 1e300, floor = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    c.setup();
    ours = std::min(ours, Milliseconds(c.ours));
    c.floorSetup();
    floor = std::min(floor, Milliseconds(c.floor));
  }
  std::printf("| %-44s | %9.1f | %9.1f | %5.2f |\n", c.name, ours, floor, ours / floor);
  std::fflush(stdout);
}

// Empties the queue without waiting for more, so that messages left by closed dialogs are not
// handled in the next timed part.
void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// A report list view with `columns` columns in a window that is never shown.
HWND HiddenList(int columns) {
  // The list has WS_VISIBLE but its parent does not, so nothing of it is ever painted and only the
  // cost of the messages remains.
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 780, 580,
                              parent, nullptr, nullptr, nullptr);
  const LRESULT styles = SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (int c = 0; c < columns; ++c) {
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = 150;
    column.iSubItem = c;
    SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

using Cells = std::vector<std::vector<std::string>>;

void InsertRows(HWND list, const Cells& rows) {
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    InsertListViewRow(list, r, rows[r][0]);
    for (int c = 1; c < static_cast<int>(rows[r].size()); ++c) SetListViewItemText(list, r, c, rows[r][c]);
  }
}

void ReadRows(HWND list, int count, int columns) {
  // The volatile sum keeps the compiler from dropping reads whose result nobody uses.
  volatile std::size_t bytes = 0;
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < columns; ++c) bytes = bytes + ReadListViewCell(list, r, c).Length();
}

// A save's floor besides the reading: the same bytes into a file of the
// same folder, with one CreateFileA, WriteFile and CloseHandle.
bool WriteOnce(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool done = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                    wrote == bytes.size();
  // CloseHandle comes first in the condition so that the handle is closed even when the write
  // failed. A short write counts as a failure.
  return CloseHandle(file) && done;
}

// Pads the number to four digits: the stem file with 7 and ".dat" gives file0007.dat. The result
// must fit 63 bytes or it is cut.
std::string Numbered(const char* stem, int i, const char* end) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%04d%s", stem, i, end);
  return text;
}

// Names with a trail byte 0x5C among them, as authors' files have.
const char* const kStems[] = {"表示", "ソフト", "能力", "予定", "file"};

void FillProjectModel(AuthoringModel& model) {
  for (int i = 0; i < kMaxItems; ++i) {
    ExchangeItem& item = model.exchangeTable.items[i];
    item.name.Store(Numbered("項目", i, ""));
    for (int j = 0; j < kMaxPairs; ++j) {
      item.oldNames[j].Store(Numbered(kStems[j % 5], i * kMaxPairs + j, ".dll"));
      item.newNames[j].Store(Numbered(kStems[(j + 1) % 5], j, ".dll"));
    }
  }
}

Cells ProjectRows() {
  Cells rows;
  for (int r = 0; r < kProjectRows; ++r)
    rows.push_back({Numbered(kStems[r % 5], r, ".dat"), "C:\\Program Files\\表示", std::to_string(1000 + r),
                    "2026/12/20 10:30"});
  return rows;
}

// Finds a window with the caption that is not in before. Passing the last hit back continues the
// search behind it, and a null parent means top-level windows. The list has to be taken before the
// dialog opens, or the new dialog is in it and null comes back.
HWND FindNewWindow(const char* caption, const std::vector<HWND>& before) {
  for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, caption); window;
       window = FindWindowExA(nullptr, window, nullptr, caption))
    if (std::find(before.begin(), before.end(), window) == before.end()) return window;
  return nullptr;
}

std::vector<HWND> WindowsNamed(const char* caption) {
  std::vector<HWND> windows;
  for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, caption); window;
       window = FindWindowExA(nullptr, window, nullptr, caption))
    windows.push_back(window);
  return windows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_bench FOLDER\n");
    return 2;
  }
  const std::string here(argv[1]);
  CreateDirectoryA(here.c_str(), nullptr);
  if (!SetCurrentDirectoryA(here.c_str())) return 2;

  if (!RegisterMainWindowClass(GetModuleHandleA(nullptr))) return 1;
  static AuthoringSession authoring;
  HWND window = CreateMainWindow(GetModuleHandleA(nullptr), authoring);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  const MainWindowParts parts = PartsOfMainWindow(window);
  HWND fileList = parts.list;
  AuthoringModel& model = authoring.model;

  // The 300-row project of 100 items with 100 pairs each.
  const Cells projectRows = ProjectRows();
  FillProjectModel(model);
  {
    ListViewRedrawPause pause(fileList);
    InsertRows(fileList, projectRows);
  }
  const std::string project = here + "\\bench.ini";
  ListViewRows listed(fileList);
  WriteFileReplacing(project, FormatProjectFile(model, listed));
  model.projectPath.Store(project);

  // A folder of 1,000 files.
  const std::string files = here + "\\folder";
  CreateDirectoryA(files.c_str(), nullptr);
  Cells folderRows;
  for (int i = 0; i < kFolderFiles; ++i) {
    const std::string name = Numbered(kStems[i % 5], i, ".dat");
    WriteFileReplacing(files + "\\" + name, "x");
    folderRows.push_back({name, files, "1", "2026/12/20 10:30"});
  }

  // The applier's item: 100 old files that exist.
  auto session = std::make_unique<applier::ApplierSession>();
  auto appliedItem = std::make_unique<ExchangeItem>();
  // The search's matches: one file of each name, read as the search reads it.
  static applier::FoundMatches matches;
  Cells resultRows;
  const std::string olds = here + "\\olds";
  CreateDirectoryA(olds.c_str(), nullptr);
  for (int i = 0; i < kResultRows; ++i) {
    const std::string name = Numbered(kStems[i % 5], i, ".dll");
    WriteFileReplacing(olds + "\\" + name, "old");
    appliedItem->oldNames[i].Store(name);
    appliedItem->newNames[i].Store(name);
    applier::ResultRow& match = matches.rows[i][0];
    match.path.Store(olds + "\\" + name);
    match.found = applier::ReadFoundFile(match);
    matches.count[i] = match.found ? 1 : 0;
    resultRows.push_back({olds + "\\" + name, "3", "2026/12/20 10:30", name});
  }
  appliedItem->pairCount = kResultRows;

  Cells nameRows, pairRows;
  for (int i = 0; i < kEditorRows; ++i) {
    nameRows.push_back({model.exchangeTable.items[i].name.Str()});
    pairRows.push_back({model.exchangeTable.items[0].oldNames[i].Str(), model.exchangeTable.items[0].newNames[i].Str()});
  }

  HWND floor4 = HiddenList(4), floor2 = HiddenList(2), floor1 = HiddenList(1);
  auto clear = [](HWND list) { SendMessageA(list, LVM_DELETEALLITEMS, 0, 0); };
  auto emptyMainList = [&] {
    NewProject(parts);
    FillProjectModel(model);
    model.projectPath.Store(project);
    UpdateWindow(window);
  };
  std::vector<HWND> openDialogs;
  auto closeDialogs = [&] {
    for (HWND dialog : openDialogs) DestroyWindow(dialog);
    openDialogs.clear();
    Pump();
  };
  HWND resultsParent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 260, nullptr, nullptr,
                                       nullptr, nullptr);

  std::printf("| case | ours (ms) | floor (ms) | ratio |\n|---|---:|---:|---:|\n");
  std::fflush(stdout);
  Measure({"open: 300 rows, 100 items x 100 pairs", emptyMainList,
           [&] {
             if (OpenProjectFile(parts, project)) ShowProjectPath(parts);
             UpdateWindow(window);
             Expect(Rows(fileList) == kProjectRows, "open");
           },
           [&] { clear(floor4); }, [&] { InsertRows(floor4, projectRows); }});
  const std::string savedBytes = FormatProjectFile(model, listed);
  const std::string floorFile = here + "\\floor.ini";
  Measure({"save: the 300-row project", [] {}, [&] { Expect(SaveProject(parts), "save"); }, [] {},
           [&] {
             ReadRows(floor4, kProjectRows, 4);
             Expect(WriteOnce(floorFile, savedBytes), "save's floor");
           }});
  Expect(ReadFileBytes(project, savedBytes.size() + 1) == savedBytes, "saved bytes");
  Measure({"add folder: 1,000 files", emptyMainList,
           [&] {
             AddFolderEntries(parts, files);
             UpdateWindow(window);
             Expect(Rows(fileList) == kFolderFiles, "add folder");
           },
           [&] { clear(floor4); }, [&] { InsertRows(floor4, folderRows); }});
  emptyMainList();
  OpenProjectFile(parts, project);  // the pair editor offers the 300 file names
  Measure({"item editor: 100 names", closeDialogs,
           [&] {
             const std::vector<HWND> before = WindowsNamed("交換項目の編集");
             OpenItemEditor(parts);
             HWND editor = FindNewWindow("交換項目の編集", before);
             UpdateWindow(editor);
             openDialogs.push_back(editor);
             Expect(editor && Rows(GetDlgItem(editor, IDC_DIALOG_LIST)) == kEditorRows, "item editor");
           },
           [&] { clear(floor1); }, [&] { InsertRows(floor1, nameRows); }});
  HWND itemEditor = nullptr;
  Measure({"pair editor: 100 pairs",
           [&] {
             closeDialogs();
             const std::vector<HWND> before = WindowsNamed("交換項目の編集");
             OpenItemEditor(parts);
             itemEditor = FindNewWindow("交換項目の編集", before);
             openDialogs.push_back(itemEditor);
             LVITEMA item{};
             item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
             SendMessageA(GetDlgItem(itemEditor, IDC_DIALOG_LIST), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
             UpdateWindow(itemEditor);
           },
           [&] {
             const std::vector<HWND> before = WindowsNamed("ファイル交換の編集");
             SendMessageA(itemEditor, WM_COMMAND, MAKEWPARAM(IDC_ITEM_FILES, BN_CLICKED), 0);
             HWND editor = FindNewWindow("ファイル交換の編集", before);
             UpdateWindow(editor);
             openDialogs.insert(openDialogs.begin(), editor);
             Expect(editor && Rows(GetDlgItem(editor, IDC_DIALOG_LIST)) == kEditorRows, "pair editor");
           },
           [&] { clear(floor2); }, [&] { InsertRows(floor2, pairRows); }});
  closeDialogs();
  Measure({"results list: 100 rows",
           [&] {
             if (session->resultsList) DestroyWindow(session->resultsList);
             applier::CreateResultsList(resultsParent, *session);
             UpdateWindow(resultsParent);
           },
           [&] {
             applier::FillResultsList(resultsParent, *session, *appliedItem, matches, kResultRows);
             UpdateWindow(resultsParent);
             Expect(Rows(session->resultsList) == kResultRows, "results list");
           },
           [&] { clear(floor4); }, [&] { InsertRows(floor4, resultRows); }});

  // Where a save's time goes: the text (with the list's cells) and the file
  // (a temporary file beside it, renamed over it), each against its floor.
  double formatMs = 1e300, readMs = 1e300, writeMs = 1e300, writeOnceMs = 1e300;
  std::string bytes;
  clear(floor4);
  InsertRows(floor4, projectRows);
  for (int run = 0; run < kRuns; ++run) {
    formatMs = std::min(formatMs, Milliseconds([&] { bytes = FormatProjectFile(model, listed); }));
    readMs = std::min(readMs, Milliseconds([&] { ReadRows(floor4, kProjectRows, 4); }));
    writeMs = std::min(writeMs, Milliseconds([&] { WriteFileReplacing(project, bytes); }));
    writeOnceMs = std::min(writeOnceMs, Milliseconds([&] { WriteOnce(floorFile, bytes); }));
  }
  Expect(bytes == savedBytes, "the same bytes");
  std::printf("\nsave: making the %zu bytes %.1f ms (reading the cells alone %.1f ms), "
              "writing them %.1f ms (in one plain write %.1f ms)\n",
              bytes.size(), formatMs, readMs, writeMs, writeOnceMs);

  // What a fill costs without the pause: the rows into the visible list.
  emptyMainList();
  const double unpaused = Milliseconds([&] {
    InsertRows(fileList, Cells(projectRows.begin(), projectRows.begin() + kResultRows));
    UpdateWindow(window);
  });
  std::printf("for comparison, 100 rows into the visible file list with its redraw on: %.0f ms\n", unpaused);

  closeDialogs();
  DestroyWindow(resultsParent);
  DestroyWindow(window);
  return g_wrongRuns == 0 ? 0 : 1;
}
