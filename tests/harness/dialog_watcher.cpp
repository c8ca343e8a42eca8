// The watcher thread: polls the process's top-level dialogs, matches them to
// what the test queued and answers them.
#include "tests/harness/harness.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "common/path_text.h"

namespace harness {
namespace {

// Wine's message box template: the text static and the icon static (stc1);
// Windows' own box has its icon as control 20.
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconId = 0x0440;
constexpr int kBoxIconIdWindows = 20;
constexpr int kFileNameFieldId = 0x047C;
constexpr DWORD kPollMs = 20;
constexpr UINT kSyncTimeoutMs = 5000;

// HARNESS_TRACE=1 prints what the watcher sees and does, to stderr.
void Trace(const char* what, WindowKind kind, const std::string& caption) {
  static const bool enabled = std::getenv("HARNESS_TRACE") != nullptr;
  if (enabled) std::fprintf(stderr, "[watcher %lu] %s %s \"%s\"\n", GetTickCount(), what, KindName(kind), caption.c_str());
}

struct Expectation {
  WindowKind kind;
  bool any_caption;
  std::string caption;
  int button;        // message box answer
  bool has_path;     // file and folder dialogs: false cancels
  std::string path;
  std::function<void(HWND)> act;  // kDialog
  bool used = false;
};

bool IsStaticControl(HWND control) {
  char name[32] = {};
  return control && GetClassNameA(control, name, sizeof name) && lstrcmpiA(name, "Static") == 0;
}

WindowKind Classify(HWND dialog) {
  if (IsStaticControl(GetDlgItem(dialog, kBoxTextId)) &&
      (IsStaticControl(GetDlgItem(dialog, kBoxIconId)) || IsStaticControl(GetDlgItem(dialog, kBoxIconIdWindows))))
    return WindowKind::kMessageBox;
  if (GetDlgItem(dialog, kFileNameFieldId)) return WindowKind::kFileDialog;
  if (FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr)) return WindowKind::kFolderDialog;
  return WindowKind::kDialog;
}

// Waits until the dialog's thread has finished what it was doing (its
// WM_INITDIALOG, the folder dialog's first selection) before touching it.
void Synchronise(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kSyncTimeoutMs, &ignored);
}

std::string TextByMessage(HWND window) {
  char text[4096] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kSyncTimeoutMs,
                      &ignored);
  text[sizeof text - 1] = 0;
  return text;
}

// The caption without a message to the window's thread, which may be busy
// in test code rather than in a message loop.
std::string CaptionOf(HWND window) {
  wchar_t wide[1024] = {};
  InternalGetWindowText(window, wide, 1024);
  char text[4096] = {};
  WideCharToMultiByte(932, 0, wide, -1, text, sizeof text - 1, nullptr, nullptr);  // the tests' texts
  return text;
}

bool ButtonShown(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button && IsWindowVisible(button);
}

UINT BoxButtons(HWND box) {
  const bool ok = ButtonShown(box, IDOK), cancel = ButtonShown(box, IDCANCEL);
  const bool yes = ButtonShown(box, IDYES), no = ButtonShown(box, IDNO);
  const bool abort = ButtonShown(box, IDABORT), retry = ButtonShown(box, IDRETRY);
  if (yes && no) return cancel ? MB_YESNOCANCEL : MB_YESNO;
  if (abort) return MB_ABORTRETRYIGNORE;
  if (retry) return MB_RETRYCANCEL;
  if (ok && cancel) return MB_OKCANCEL;
  return MB_OK;
}

UINT BoxIcon(HWND box) {
  HWND icon_control = GetDlgItem(box, kBoxIconId);
  if (!icon_control) icon_control = GetDlgItem(box, kBoxIconIdWindows);
  if (!icon_control || !IsWindowVisible(icon_control)) return 0;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(icon_control, STM_GETICON, 0, 0, SMTO_NORMAL, kSyncTimeoutMs, &result);
  const HICON icon = reinterpret_cast<HICON>(result);
  if (!icon) return 0;
  if (icon == LoadIcon(nullptr, IDI_HAND)) return MB_ICONERROR;
  if (icon == LoadIcon(nullptr, IDI_QUESTION)) return MB_ICONQUESTION;
  if (icon == LoadIcon(nullptr, IDI_EXCLAMATION)) return MB_ICONWARNING;
  if (icon == LoadIcon(nullptr, IDI_ASTERISK)) return MB_ICONINFORMATION;
  return MB_USERICON;
}

void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string FirstStaticText(HWND dialog) {
  for (HWND child = FindWindowExA(dialog, nullptr, "Static", nullptr); child;
       child = FindWindowExA(dialog, child, "Static", nullptr)) {
    std::string text = TextByMessage(child);
    if (!text.empty()) return text;
  }
  return {};
}

DWORD_PTR SendToTree(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(tree, message, wParam, lParam, SMTO_NORMAL, kSyncTimeoutMs, &result);
  return result;
}

HTREEITEM NextTreeItem(HWND tree, UINT which, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendToTree(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(from)));
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
  if (!item) return {};
  char text[MAX_PATH] = {};
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  SendToTree(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  text[sizeof text - 1] = 0;
  return text;
}

HWND FolderTree(HWND dialog) { return FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr); }

std::string SelectedTreeText(HWND dialog) {
  HWND tree = FolderTree(dialog);
  return tree ? TreeItemText(tree, NextTreeItem(tree, TVGN_CARET, nullptr)) : std::string();
}

void Describe(HWND dialog, WindowKind kind, ShownWindow& shown) {
  shown.kind = kind;
  shown.caption = CaptionOf(dialog);
  switch (kind) {
    case WindowKind::kMessageBox:
      shown.text = TextByMessage(GetDlgItem(dialog, kBoxTextId));
      shown.buttons = BoxButtons(dialog);
      shown.icon = BoxIcon(dialog);
      break;
    case WindowKind::kFileDialog: {
      shown.text = TextByMessage(GetDlgItem(dialog, kFileNameFieldId));
      // The dialog answers in the form its caller used: UTF-16 for a wide
      // caller, whose path then starts with a zero byte after its first letter.
      wchar_t units[MAX_PATH] = {};
      char* folder = reinterpret_cast<char*>(units);
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(units), SMTO_NORMAL,
                          kSyncTimeoutMs, &ignored);
      units[MAX_PATH - 1] = 0;
      if (folder[0] != 0 && folder[1] == 0) {
        char bytes[2 * MAX_PATH] = {};
        WideCharToMultiByte(932, 0, units, -1, bytes, sizeof bytes - 1, nullptr, nullptr);
        shown.initial_folder = bytes;
      } else {
        folder[MAX_PATH - 1] = 0;
        shown.initial_folder = folder;
      }
      break;
    }
    case WindowKind::kFolderDialog:
      shown.text = FirstStaticText(dialog);
      // The dialog selects its initial folder when it has just become
      // visible, which may come a moment after we first see it. In the first
      // dialog of a fresh Wine prefix it does not come at all (the folders'
      // item IDs carry access times that Wine's own reading moves on), so
      // this wait then runs out.
      shown.initial_folder = SelectedTreeText(dialog);
      for (int wait = 0; shown.initial_folder.empty() && wait < 20; ++wait) {
        Sleep(100);
        shown.initial_folder = SelectedTreeText(dialog);
      }
      break;
    case WindowKind::kDialog:
      break;
  }
}

bool IsModal(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  return owner && !IsWindowEnabled(owner) && IsWindowEnabled(dialog);
}

int DefaultAnswer(HWND dialog, WindowKind kind) {
  if (kind != WindowKind::kMessageBox) return IDCANCEL;
  if (ButtonShown(dialog, IDCANCEL)) return IDCANCEL;
  if (ButtonShown(dialog, IDNO)) return IDNO;
  return IDOK;
}

// A drive path split for the folder dialog's tree: the drive's root ("C:\")
// and the folder names below it, outermost first. False for any other path.
bool SplitAtDrive(std::string_view path, std::string& root, std::vector<std::string>& names) {
  names.clear();
  while (!FolderOfPath(path).empty()) {
    if (!NameOfPath(path).empty()) names.emplace(names.begin(), NameOfPath(path));
    path = FolderOfPath(path);
  }
  if (path.size() != 2 || path[1] != ':') return false;
  root = std::string(path) + "\\";
  return true;
}

// The child of `parent` that the tree shows as `name`, once expanded.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::string& name) {
  SendToTree(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
  for (HTREEITEM child = NextTreeItem(tree, TVGN_CHILD, parent); child; child = NextTreeItem(tree, TVGN_NEXT, child))
    if (lstrcmpiA(TreeItemText(tree, child).c_str(), name.c_str()) == 0) return child;
  return nullptr;
}

// Selects the folder as the author does: the drive through BFFM_SETSELECTIONA,
// then each folder below it by its name in the tree. A whole path through
// BFFM_SETSELECTIONA misses now and then in Wine: the dialog matches a
// path's folders to its tree by comparing item IDs byte for byte, an ID of
// a folder carries its last-access time, and the dialog's own reading of a
// folder, just after it put the folder in the tree, can move that time on;
// a path parsed later then misses the folder and the selection stays where
// it was. The IDs of a drive carry no times. For a path not on a drive, or a
// name the tree does not show, the dialog's own selection is all we have;
// the test then sees what was chosen.
void SelectFolder(HWND dialog, const std::string& path) {
  HWND tree = FolderTree(dialog);
  std::string root;
  std::vector<std::string> names;
  HTREEITEM item = nullptr;
  if (tree && SplitAtDrive(path, root, names)) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(root.c_str()), SMTO_NORMAL,
                        kSyncTimeoutMs, &ignored);
    item = NextTreeItem(tree, TVGN_CARET, nullptr);
    // The tree names a drive "... (C:)".
    const std::string drive = "(" + root.substr(0, 2) + ")";
    const std::string shown = TreeItemText(tree, item);
    if (shown.size() < drive.size() || lstrcmpiA(shown.c_str() + shown.size() - drive.size(), drive.c_str()) != 0)
      item = nullptr;
    for (const std::string& name : names) {
      if (!item) break;
      item = ChildNamed(tree, item, name);
      Trace(("tree shows: " + TreeItemText(tree, item)).c_str(), WindowKind::kFolderDialog, name);
    }
  }
  if (item) {
    SendToTree(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  } else {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()), SMTO_NORMAL,
                        kSyncTimeoutMs, &ignored);
  }
  Synchronise(dialog);
  Trace(("selected: " + SelectedTreeText(dialog)).c_str(), WindowKind::kFolderDialog, path);
}

// Prepares the answer (a path typed, a folder selected) and says which
// button then ends the window: 0 when the test's own action did.
int PrepareAnswer(HWND dialog, const Expectation& expectation, ShownWindow& shown) {
  switch (expectation.kind) {
    case WindowKind::kMessageBox:
      shown.answer = expectation.button;
      return shown.answer;
    case WindowKind::kFileDialog:
      if (expectation.has_path) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(GetDlgItem(dialog, kFileNameFieldId), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(expectation.path.c_str()), SMTO_NORMAL, kSyncTimeoutMs, &ignored);
      }
      shown.answer = expectation.has_path ? IDOK : IDCANCEL;
      return shown.answer;
    case WindowKind::kFolderDialog:
      if (expectation.has_path) SelectFolder(dialog, expectation.path);
      shown.answer = expectation.has_path ? IDOK : IDCANCEL;
      return shown.answer;
    case WindowKind::kDialog:
      if (expectation.act) {
        expectation.act(dialog);
        return 0;
      }
      shown.answer = IDCANCEL;
      return shown.answer;
  }
  return 0;
}

struct Candidates {
  DWORD process;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<Candidates*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[16] = {};
  if (process == found->process && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
      lstrcmpA(name, "#32770") == 0)
    found->windows.push_back(window);
  return TRUE;
}

}  // namespace

struct DialogWatcher::State {
  mutable std::mutex lock;
  std::vector<Expectation> expectations;
  std::vector<ShownWindow> shown;
  DWORD unexpected_timeout_ms = 3000;
  std::atomic<bool> stop{false};
  std::thread thread;

  // Only the watcher thread touches these.
  std::set<HWND> answered;
  std::vector<std::pair<HWND, DWORD>> first_seen;

  void Run();
  void Visit(HWND dialog);
  DWORD FirstSeen(HWND dialog);
};

DWORD DialogWatcher::State::FirstSeen(HWND dialog) {
  for (const auto& seen : first_seen)
    if (seen.first == dialog) return seen.second;
  first_seen.emplace_back(dialog, GetTickCount());
  return first_seen.back().second;
}

void DialogWatcher::State::Visit(HWND dialog) {
  const WindowKind kind = Classify(dialog);
  const std::string caption = CaptionOf(dialog);
  Expectation chosen{};
  bool found = false;
  DWORD timeout = 0;
  {
    std::lock_guard<std::mutex> guard(lock);
    for (Expectation& e : expectations) {
      if (e.used || (e.kind != kind && e.kind != WindowKind::kDialog) || (!e.any_caption && e.caption != caption)) continue;
      e.used = true;
      chosen = e;
      found = true;
      break;
    }
    timeout = unexpected_timeout_ms;
  }
  if (!found) {
    // The program's own modeless dialogs are the test's to drive; a modal
    // one (its owner disabled) holds the test's thread, so nobody else can.
    if (kind == WindowKind::kDialog && !IsModal(dialog)) return;
    if (GetTickCount() - FirstSeen(dialog) < timeout) return;
    chosen.kind = kind;
    chosen.button = DefaultAnswer(dialog, kind);
    chosen.has_path = false;
  }
  Trace(found ? "expected" : "unexpected", kind, caption);
  Synchronise(dialog);
  ShownWindow shown;
  Describe(dialog, chosen.kind, shown);
  Trace("described", kind, caption);
  shown.expected = found;
  answered.insert(dialog);
  const int button = PrepareAnswer(dialog, chosen, shown);
  // Recorded before the button is pressed: the program's thread goes on the
  // moment the window ends, and the test may read what was shown at once.
  {
    std::lock_guard<std::mutex> guard(lock);
    this->shown.push_back(shown);
  }
  if (button) Press(dialog, button);
  Trace("answered", kind, caption);
}

void DialogWatcher::State::Run() {
  while (!stop.load()) {
    Candidates found{GetCurrentProcessId(), {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
    for (auto it = answered.begin(); it != answered.end();)
      it = IsWindow(*it) && IsWindowVisible(*it) ? std::next(it) : answered.erase(it);
    for (auto it = first_seen.begin(); it != first_seen.end();)
      it = IsWindow(it->first) ? std::next(it) : first_seen.erase(it);
    for (HWND dialog : found.windows)
      if (!stop.load() && !answered.count(dialog)) Visit(dialog);
    Sleep(kPollMs);
  }
}

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::kMessageBox: return "message box";
    case WindowKind::kFileDialog: return "file dialog";
    case WindowKind::kFolderDialog: return "folder dialog";
    case WindowKind::kDialog: return "dialog";
  }
  return "?";
}

DialogWatcher::DialogWatcher() : state_(std::make_shared<State>()) {
  state_->thread = std::thread([state = state_] { state->Run(); });
}

DialogWatcher::~DialogWatcher() {
  state_->stop = true;
  state_->thread.join();
}

namespace {

Expectation MakeExpectation(WindowKind kind, const char* caption) {
  Expectation e{};
  e.kind = kind;
  e.any_caption = caption == nullptr;
  if (caption) e.caption = caption;
  return e;
}

}  // namespace

void DialogWatcher::ExpectMessageBox(const char* caption, int button) {
  Expectation e = MakeExpectation(WindowKind::kMessageBox, caption);
  e.button = button;
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->expectations.push_back(e);
}

void DialogWatcher::ExpectFileDialog(const char* caption, const char* path) {
  Expectation e = MakeExpectation(WindowKind::kFileDialog, caption);
  e.has_path = path != nullptr;
  if (path) e.path = path;
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->expectations.push_back(e);
}

void DialogWatcher::ExpectFolderDialog(const char* caption, const char* path) {
  Expectation e = MakeExpectation(WindowKind::kFolderDialog, caption);
  e.has_path = path != nullptr;
  if (path) e.path = path;
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->expectations.push_back(e);
}

void DialogWatcher::ExpectDialog(const char* caption, std::function<void(HWND)> act) {
  Expectation e = MakeExpectation(WindowKind::kDialog, caption);
  e.act = std::move(act);
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->expectations.push_back(e);
}

void DialogWatcher::SetUnexpectedTimeout(DWORD milliseconds) {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->unexpected_timeout_ms = milliseconds;
}

std::vector<ShownWindow> DialogWatcher::Shown() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->shown;
}

int DialogWatcher::PendingExpectations() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  int pending = 0;
  for (const Expectation& e : state_->expectations) pending += e.used ? 0 : 1;
  return pending;
}

std::string DialogWatcher::ExpectNothingElse() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  std::string problems;
  for (const ShownWindow& s : state_->shown)
    if (!s.expected) problems += std::string("unexpected ") + KindName(s.kind) + " \"" + s.caption + "\": \"" + s.text + "\"\n";
  for (const Expectation& e : state_->expectations)
    if (!e.used) problems += std::string("never shown: ") + KindName(e.kind) + " \"" + e.caption + "\"\n";
  return problems;
}

void DialogWatcher::Clear() {
  std::lock_guard<std::mutex> guard(state_->lock);
  state_->expectations.clear();
  state_->shown.clear();
}

}  // namespace harness
