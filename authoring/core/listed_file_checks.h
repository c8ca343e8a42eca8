// Checks of the file list before its files go into an archive. The package
// extracts bare names into one folder, so two rows whose names the file
// system takes for one would leave only the later file; a file deleted since
// it was listed would be missing from the package; and a pair whose new
// file is not in the list fails on the user's machine. Names are compared
// as the file system does (SameFileName), as the applier's search does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/core/exchange_model.h"

struct ListedFileProblems {
  // Stop the build: each entry names the file and says what is wrong.
  std::vector<std::string> sameNames;     // "name" of a row that an earlier row's name repeats
  std::vector<std::string> reservedNames;  // a row named like a file the package carries itself
  std::vector<std::string> missingFiles;  // full paths of rows whose file is gone
  // Ask before going on: "item: new name" of pairs whose new file is not listed.
  std::vector<std::string> unlistedNewNames;

  bool MustStop() const { return !sameNames.empty() || !reservedNames.empty() || !missingFiles.empty(); }
  bool NeedsConfirmation() const { return !unlistedNewNames.empty(); }
};

// `fileExists` answers for a full path whether a file (not a folder) is there.
ListedFileProblems CheckListedFiles(const FileListRows& rows, const ExchangeTable& table,
                                    const std::function<bool(const std::string& path)>& fileExists);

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
constexpr const char* kReservedNamesProblem = "パッケージが自分で入れるファイルと同じ名前のファイルがあります";
constexpr const char* kMissingFilesProblem = "一覧のファイルが見つかりません";
constexpr const char* kUnlistedNewNamesProblem =
    "次の交換の新しいファイルがファイル一覧にありません。このまま作成したパッケージでは、利用者の環境でこの交換が失敗します";
