// Checks of the file list before its files go into an archive. The package
// extracts bare names into one folder, so two rows of different files whose
// names the file system takes for one would leave only the later file (the
// same file listed twice goes in once); a name the stub refuses, a folder,
// or a file deleted since it was listed would fail the build or the user;
// and a pair whose new file is not in the list fails on the user's machine.
// Names are compared and judged by the one file name rule of every program
// (SameFileName, IsPlainFileName), the rule of the stub and of the
// applier's search.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/core/exchange_model.h"

// What a listed row's path names.
enum class ListedPath { kNothing, kFile, kFolder };

struct ListedFileProblems {
  // Stop the build: each entry names the file and says what is wrong.
  std::vector<std::string> sameNames;      // a row whose name an earlier row of another file has
  std::vector<std::string> badNames;       // a row whose name no user's machine can extract (IsPlainFileName)
  std::vector<std::string> reservedNames;  // a row named like a file the package carries itself
  std::vector<std::string> folders;        // full paths of rows that name a folder
  std::vector<std::string> missingFiles;   // full paths of rows whose file is gone
  // Ask before going on: "item: new name" of pairs whose new file is not listed.
  std::vector<std::string> unlistedNewNames;
  // Not a problem: rows whose file a later row lists again (the same path).
  // The file goes into the package once, where the last of those rows
  // stands, as an add of a name already in the archive replaces that entry.
  std::vector<int> listedAgain;

  bool MustStop() const {
    return !sameNames.empty() || !badNames.empty() || !reservedNames.empty() || !folders.empty() ||
           !missingFiles.empty();
  }
  bool NeedsConfirmation() const { return !unlistedNewNames.empty(); }
};

// `kindOf` answers for a full path what is there. Names are looked up in a
// set of folded names: a list of n rows costs n log n.
ListedFileProblems CheckListedFiles(const FileListRows& rows, const ExchangeTable& table,
                                    const std::function<ListedPath(const std::string& path)>& kindOf);

// The message of a stop, and the question of a confirmation, in code page 932.
std::string StopMessage(const ListedFileProblems& problems);
std::string ConfirmationQuestion(const ListedFileProblems& problems);

// The listed files, and the start folder's files that every package carries
// (Tarvelmond.exe, Tarvelmond.txt, "$"), that the package's archive or its
// executable would be: a build would overwrite or delete them, or ship the
// package as the applier. Full paths, in list order, then the start folder's.
std::vector<std::string> PackageNameClashes(const FileListRows& rows, std::string_view startFolder,
                                            std::string_view archive, std::string_view executable);
std::string PackageNameMessage(const std::vector<std::string>& clashes);

constexpr const char* kListCheckCaption = "ファイル一覧の確認";

// What each kind of problem is, as the message and the question say it
// before the list of the files (there followed by ":").
constexpr const char* kSameNamesProblem =
    "前の行と同じ名前のファイルがあります（大文字と小文字は区別されません）。パッケージには名前だけが入るため、前のファイルが置き換えられます";
constexpr const char* kBadNamesProblem = "利用者の環境で展開できない名前のファイルがあります";
constexpr const char* kReservedNamesProblem = "パッケージが自分で入れるファイルと同じ名前のファイルがあります";
constexpr const char* kFoldersProblem = "ファイルではなくフォルダを指している行があります。フォルダはパッケージに入りません";
constexpr const char* kMissingFilesProblem = "一覧のファイルが見つかりません";
constexpr const char* kUnlistedNewNamesProblem =
    "次の交換の新しいファイルがファイル一覧にありません。このまま作成したパッケージでは、利用者の環境でこの交換が失敗します";
