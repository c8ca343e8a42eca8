// The applier for a user whose interface language is not Japanese: its
// English table lacks no text of the Japanese one, and every window of the
// applier (its dialogs, their lists, its boxes and its file dialog) shows
// no Japanese but the undo program's own name and the user's own data.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applier/win32/item_choice_dialog.h"
#include "applier/win32/results_dialog.h"
#include "applier/win32/search_notice.h"
#include "applier/win32/resources/resource_ids.h"
#include "applier_test_support.h"
#include "common/version_list.h"
#include "common/sha256.h"
#include "common/win32/string_table.h"
#include "common/win32/wide_text.h"
#include "tests/harness/harness.h"
#include "tests/support/test_folder.h"

using namespace applier;
using namespace applier_test;

namespace {

constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Names on the disk, which a box shows as they are there: the undo
// program's and the backups' folder's, in every language.
const std::wstring kDiskNames[] = {L"\u5143\u306B\u623B\u3059.exe",                // 元に戻す.exe
                                   L"\\\u30D0\u30C3\u30AF\u30A2\u30C3\u30D7\\"};  // バックアップ, between backslashes

// True when the text holds nothing but ASCII, once those names are taken out.
bool SpeaksNoJapanese(std::wstring text) {
  for (const std::wstring& name : kDiskNames)
    for (std::size_t at; (at = text.find(name)) != std::wstring::npos;) text.erase(at, name.size());
  for (wchar_t unit : text)
    if (unit >= 0x80) return false;
  return true;
}

// The same for a text the watcher gives in code page 932 bytes. Where the
// prefix lacks that code page, a Japanese text arrives as a run of "?" (no
// English text has two in a row), the names on the disk as "????.exe" and
// "\??????\".
bool BytesSpeakNoJapanese(std::string cp932) {
  for (const std::string& name : {std::string("????.exe"), std::string("\\??????\\")})
    for (std::size_t at; (at = cp932.find(name)) != std::string::npos;) cp932.erase(at, name.size());
  if (cp932.find("??") != std::string::npos) return false;
  wchar_t wide[4096] = {};
  MultiByteToWideChar(932, 0, cp932.c_str(), -1, wide, 4096);
  return SpeaksNoJapanese(wide);
}

std::wstring WideTextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// Every text a window shows: its caption, its controls' texts and, for a
// list view, its column heads and cells. Read through the wide calls, as a
// narrow call would turn any Japanese into "?" under this code page.
std::vector<std::wstring> TextsOf(HWND window) {
  std::vector<std::wstring> texts{WideTextOf(window)};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM to) WINAPI -> BOOL {
        auto& all = *reinterpret_cast<std::vector<std::wstring>*>(to);
        all.push_back(WideTextOf(child));
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::wstring(name) != L"SysListView32") return TRUE;
        for (int c = 0;; ++c) {
          wchar_t head[256] = {};
          LVCOLUMNW column = {};
          column.mask = LVCF_TEXT;
          column.pszText = head;
          column.cchTextMax = 256;
          if (!SendMessageW(child, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&column))) break;
          all.push_back(head);
          const int rows = static_cast<int>(SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
          for (int r = 0; r < rows; ++r) {
            wchar_t cell[512] = {};
            LVITEMW item = {};
            item.iSubItem = c;
            item.pszText = cell;
            item.cchTextMax = 512;
            SendMessageW(child, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
            all.push_back(cell);
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

void ExpectNoJapaneseIn(HWND window, const char* what) {
  for (const std::wstring& text : TextsOf(window)) {
    char bytes[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes - 1, nullptr, nullptr);
    EXPECT_TRUE(SpeaksNoJapanese(text)) << what << ": " << bytes;
  }
}

// A control with a Japanese text shows an English one in its place.
void ExpectEveryTextShown(HWND dialog, UINT first, int controls) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  EXPECT_EQ(WideTextOf(dialog), std::wstring(UiTextView(module, first, kEnglish)));
  for (int n = 1; n <= controls; ++n) {
    if (UiTextView(module, first + n, kJapanese).empty()) continue;
    const std::wstring shown = WideTextOf(GetDlgItem(dialog, 100 + n));
    EXPECT_FALSE(shown.empty()) << 100 + n;
    EXPECT_EQ(shown, std::wstring(UiTextView(module, first + n, kEnglish))) << 100 + n;
  }
}

void ExpectBoxesSpeakNoJapanese(const harness::DialogWatcher& watcher, std::size_t count) {
  const auto shown = watcher.Shown();
  EXPECT_EQ(shown.size(), count);
  for (const auto& box : shown) {
    EXPECT_TRUE(BytesSpeakNoJapanese(box.caption)) << box.caption;
    EXPECT_TRUE(BytesSpeakNoJapanese(box.text)) << box.caption << ": " << box.text;
  }
}

FileVersion VersionOf(const std::string& bytes) { return {bytes.size(), Sha256Of(bytes.data(), bytes.size())}; }

class EnglishUi : public ResultsDialogTest {
 protected:
  void SetUp() override {
    ASSERT_NE(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_JAPANESE) << "this run is meant for an English user";
  }
};

}  // namespace

// Every text of the Japanese table has its English one, and that one holds
// no Japanese: a text the English table leaves out falls back to the
// Japanese one, which must then be plain ASCII. In the program itself.
TEST(EnglishTable, HoldsEveryTextOfTheJapaneseOneInEnglish) {
  const HMODULE module = LoadLibraryExW(WidePath(TarvelmondExePath()).CStr(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(module);
  int texts = 0;
  for (UINT id = 0; id < 1024; ++id) {
    const std::wstring_view japanese = UiTextView(module, id, kJapanese);
    if (japanese.empty()) continue;
    ++texts;
    const std::wstring english(UiTextView(module, id, kEnglish));
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_TRUE(SpeaksNoJapanese(english)) << id;
  }
  // The tables of the start-up, the transfer, the undo and every dialog.
  EXPECT_GE(texts, 100);
  FreeLibrary(module);
}

// Run by tests/applier_win32/in_english.sh: the item choice, its box, the
// search notice, the results with their states, the file dialog, the
// question, and the closing, failure, damaged and all-new boxes.
TEST_F(EnglishUi, DISABLED_EveryWindowOfTheApplierSpeaksEnglish) {
  // The item choice, and the box of a name that is no item's.
  auto choiceSession = MakeSession("TIT=Title\r\nCM1=\r\nCM2=\r\nCRA=\r\nNAM=Item\r\nNEND\r\n");
  HWND choice = OpenDialog(IDD_ITEM_CHOICE, ItemChoiceDialogProc, *choiceSession);
  ASSERT_TRUE(choice);
  ExpectEveryTextShown(choice, IDS_ITEM_CHOICE_TEXTS, IDC_ITEM_CREDIT - 100);
  ExpectNoJapaneseIn(choice, "item choice");
  EXPECT_EQ(WideTextOf(GetDlgItem(choice, IDC_ITEM_QUIT)), L"Quit (Cancel)");
  {
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("Tarvelmond", IDOK);
    SetDlgItemTextW(choice, IDC_ITEM_COMBO, L"no such item");
    harness::SendCommand(choice, IDC_ITEM_APPLY);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    ExpectBoxesSpeakNoJapanese(watcher, 1);
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].text, "No item has that name. Please choose one in the box.");
  }
  DestroyWindow(choice);
  DrainQuitMessage();

  // The search notice.
  HWND notice = OpenDialog(IDD_SEARCH_NOTICE, SearchNoticeProc, *choiceSession);
  ASSERT_TRUE(notice);
  ExpectEveryTextShown(notice, IDS_SEARCH_NOTICE_TEXTS, IDC_NOTICE_LINE2 - 100);
  ExpectNoJapaneseIn(notice, "search notice");
  DestroyWindow(notice);

  // The results of a package that knows old versions: a known old file, one
  // it does not know, and one not found.
  const std::string known = Unique("known"), stranger = Unique("stranger"), lost = Unique("lost");
  WriteText(start_.File("k.dll"), "new k");
  WriteText(start_.File("s.dll"), "new s");
  WriteText(start_.File("l.dll"), "new l");
  std::string list;
  AppendVersionListHeader(list);
  AppendNewFileLine(list, 0, 0, VersionOf("new k"));
  KnownOldVersion old;
  old.version = VersionOf("old k");
  AppendOldVersionLine(list, old);
  AppendNewFileLine(list, 0, 1, VersionOf("new s"));
  AppendNewFileLine(list, 0, 2, VersionOf("new l"));
  ASSERT_TRUE(WriteText(start_.File(kVersionListFileName), list));
  WriteText(onD_.File("app\\" + known), "old k");
  WriteText(onD_.File("app\\" + stranger), "someone's");
  Load("TIT=t\r\nNAM=A\r\nMOT=" + known + "\r\nNEW=k.dll\r\nFEND\r\nMOT=" + stranger + "\r\nNEW=s.dll\r\nFEND\r\nMOT=" +
       lost + "\r\nNEW=l.dll\r\nFEND\r\nNEND\r\n");
  {
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("File search", IDOK);
    Open();
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    ExpectBoxesSpeakNoJapanese(watcher, 1);
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].text, "The file to replace was not found.");
  }
  ExpectEveryTextShown(dialog_, IDS_RESULTS_TEXTS, IDC_RESULTS_CREDIT - 100);
  ExpectNoJapaneseIn(dialog_, "results");
  ASSERT_EQ(harness::ListViewRowCount(List()), 3);
  EXPECT_EQ(harness::ListViewCell(List(), 0, 4), "old");
  EXPECT_EQ(harness::ListViewCell(List(), 1, 4), "unknown");

  // The path correction's file dialog, cancelled.
  {
    LVITEMW state = {};
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageW(List(), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    harness::DialogWatcher watcher;
    watcher.ExpectFileDialog("Choose the file", nullptr);
    harness::SendCommand(dialog_, IDC_RESULTS_CORRECT);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
  }

  // The question, the failure of the row not found, the closing box.
  {
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("File transfer", IDNO);
    watcher.ExpectMessageBox("File transfer", IDOK);
    watcher.ExpectMessageBox("Replacing files", IDOK);
    harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    ExpectBoxesSpeakNoJapanese(watcher, 3);
    const auto shown = watcher.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(LineOf(shown[0].text, 0), "These files are versions this package does not know. Replace them?");
    EXPECT_EQ(shown[1].text, "A file could not be copied.");
    EXPECT_EQ(LineOf(shown[2].text, 0), "Files replaced:");
    EXPECT_EQ(LineOf(shown[2].text, 2), "Files not replaced:");
    EXPECT_EQ(LineOf(shown[2].text, 4), "Files not found:");
    EXPECT_EQ(LineOf(shown[2].text, 5), lost);
    EXPECT_EQ(LineOf(shown[2].text, 6).rfind("To undo, start ", 0), 0u) << shown[2].text;
  }
  EXPECT_EQ(ReadText(onD_.File("app\\" + known)), "new k");
  DrainQuitMessage();

  // Run again: everything the package knows is new, or left.
  Load("TIT=t\r\nNAM=A\r\nMOT=" + known + "\r\nNEW=k.dll\r\nFEND\r\nNEND\r\n");
  Open();
  EXPECT_EQ(harness::ListViewCell(List(), 0, 4), "newest");
  ExpectNoJapaneseIn(dialog_, "results, all new");
  {
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("Replacing files", IDOK);
    harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    ExpectBoxesSpeakNoJapanese(watcher, 1);
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].text, "Everything is the newest version already.");
  }
  DrainQuitMessage();

  // A damaged version list.
  ASSERT_TRUE(WriteText(start_.File(kVersionListFileName), "TVER 2\r\n"));
  Load("TIT=t\r\nNAM=A\r\nMOT=" + known + "\r\nNEW=k.dll\r\nFEND\r\nNEND\r\n");
  {
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("File search", IDOK);
    Open();
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    ExpectBoxesSpeakNoJapanese(watcher, 1);
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].text, "The package is damaged. No file is replaced.");
  }
  DrainQuitMessage();

  // A file another program holds: the in-use box, then what キャンセル put back.
  ASSERT_TRUE(DeleteFileA(start_.File(kVersionListFileName).c_str()));
  const std::string held = Unique("held");
  WriteText(start_.File("h.dll"), "new h");
  WriteText(onD_.File("app\\" + held), "old h");
  Load("TIT=t\r\nNAM=A\r\nMOT=" + held + "\r\nNEW=h.dll\r\nFEND\r\nNEND\r\n");
  Open();
  {
    FileHeldElsewhere holder(onD_.File("app\\" + held), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(holder.Held());
    harness::DialogWatcher watcher;
    watcher.ExpectMessageBox("File transfer", IDCANCEL);
    watcher.ExpectMessageBox("File transfer", IDOK);
    harness::SendCommand(dialog_, IDC_RESULTS_TRANSFER);
    EXPECT_EQ(watcher.ExpectNothingElse(), "");
    ExpectBoxesSpeakNoJapanese(watcher, 2);
    const auto shown = watcher.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(LineOf(shown[0].text, 0), "Another program is using this file:");
    EXPECT_NE(shown[0].text.find("\r\n\r\nClose that program and press Retry.\r\n"
                                 "Cancel puts back the files replaced in this run."),
              std::string::npos)
        << shown[0].text;
    EXPECT_EQ(LineOf(shown[1].text, 0), "This file could not be replaced:");
  }
  EXPECT_EQ(ReadText(onD_.File("app\\" + held)), "old h");
  DrainQuitMessage();
}
